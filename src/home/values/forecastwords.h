#pragma once

#include "chartreader.h"

#include <QDateTime>
#include <QString>

// What the values read off a chart say, in words: for the hour under the pointer, for the line
// under the heading and for screen readers. Only what was read is said, and only from now on (the
// hours already past are no forecast), in the desktop's time zone.
namespace ForecastWords {

// «+21,3 °C · 0,4 мм/ч · 1019 гПа · ветер 5 м/с, порывы 11»; empty when nothing was read.
QString hourValues(const HourReading &hour);

// «Сейчас +18 °C · днём до +25 °C · дождь с 03:00 до 06:00»; empty when nothing ahead was read.
QString summary(const ChartReading &reading, const QDateTime &run, qint64 nowMs);

// «Сейчас +18 °C. До +25 °C в чт, 15:00; до +12 °C в пт, 05:00. Дождь с пт 03:00 до 06:00, до
// 2 мм/ч. Ветер до 8 м/с, порывы до 14 м/с.»; empty when nothing ahead was read.
QString description(const ChartReading &reading, const QDateTime &run, qint64 nowMs);

// The temperature of the hour nearest to now, «+18», «0», «−3»; empty when the chart has no such hour.
QString nowTemperature(const ChartReading &reading, const QDateTime &run, qint64 nowMs);

// «дождь с 15:00, до 2 мм/ч»: the first of the hours from now to `withinMs` ahead that were read as
// rain, with the most of any of them; empty when none was.
QString rainWithin(const ChartReading &reading, const QDateTime &run, qint64 nowMs, qint64 withinMs);

} // namespace ForecastWords
