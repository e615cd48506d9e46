/*
 * Turns the hours read off a chart into text, in two steps: rows() builds a header and one line
 * per hour, and joined() puts in the separators. Both formats share the rows and differ in
 * separator, line end and encoding.
 */
#include "forecasttable.h"

#include "localtime.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr qint64 secondsPerHour = 3600;

// 12.34 becomes "12,3"; a missing value leaves an empty cell, so the later columns keep their
// places.
QString cell(const std::optional<double> &value)
{
    return value ? QString::number(*value, 'f', 1).replace(u'.', u',') : QString();
}

QList<QStringList> rows(const ChartReading &reading, const QDateTime &run)
{
    // Leaves before the header is made, so that an empty reading gives empty text.
    if (reading.isEmpty())
        return {};
    QList<HourReading> hours = reading.hours;
    std::sort(hours.begin(), hours.end(),
        [](const HourReading &a, const HourReading &b) { return a.hoursAfterRun < b.hoursAfterRun; });
    QList<QStringList> table { { QStringLiteral("время"), QStringLiteral("время UTC"),
        QStringLiteral("температура, °C"), QStringLiteral("осадки, мм/ч"), QStringLiteral("давление, гПа"),
        QStringLiteral("ветер, м/с"), QStringLiteral("порывы, м/с") } };
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    for (const HourReading &hour : hours) {
        // Hours are added in UTC, where no clock change can shift them: hour 27 of a 00:00 run is
        // 03:00 the next day.
        const QDateTime utc = run.toUTC().addSecs(hour.hoursAfterRun * secondsPerHour);
        table.append({ LocalTime::at(utc.toMSecsSinceEpoch()).toString(format), utc.toString(format),
            cell(hour.temperature), cell(hour.precipitation), cell(hour.pressure), cell(hour.wind), cell(hour.gusts) });
    }
    return table;
}

QString joined(const QList<QStringList> &table, QChar separator, const QString &lineEnd)
{
    QString text;
    for (const QStringList &row : table)
        text += row.join(separator) + lineEnd;
    return text;
}

} // namespace

QString ForecastTable::tabSeparated(const ChartReading &reading, const QDateTime &run)
{
    return joined(rows(reading, run), u'\t', QStringLiteral("\n"));
}

QByteArray ForecastTable::csv(const ChartReading &reading, const QDateTime &run)
{
    // The leading bytes are the UTF-8 byte order mark, which tells spreadsheets the encoding. An
    // empty table goes without it, or callers would not find the result empty.
    const QList<QStringList> table = rows(reading, run);
    // No field holds a semicolon, a quote or a line break: nothing needs quoting.
    return table.isEmpty() ? QByteArray() : "\xEF\xBB\xBF" + joined(table, u';', QStringLiteral("\r\n")).toUtf8();
}
