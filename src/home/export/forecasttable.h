#pragma once

#include "chartreader.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The values read off a chart as a table: a header row, then a row per hour of the chart with
// its time in the desktop's time zone and in UTC (`YYYY-MM-DD HH:MM`), the numbers with a decimal
// comma and an empty cell where nothing was read. Empty when nothing was read at all.
namespace ForecastTable {

// Tab-separated, for the clipboard: a spreadsheet or a text editor takes it as it is.
QString tabSeparated(const ChartReading &reading, const QDateTime &run);

// A .csv file in UTF-8 with its byte order mark, fields separated by semicolons and lines ended by
// CR LF: what spreadsheets open directly where the decimal sign is a comma.
QByteArray csv(const ChartReading &reading, const QDateTime &run);

} // namespace ForecastTable
