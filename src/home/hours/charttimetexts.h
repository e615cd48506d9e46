#pragma once

#include <QDateTime>
#include <QString>

// What the chart says of its hours, in the local time of the moment (LocalTime).
namespace ChartTimeTexts {

// «пн» … «вс»: fixed rather than the locale's, whose short names differ between versions of its data.
QString weekday(const QDate &date);

// The hour under the pointer, with UTC beside it: «ср 16.12, 15:00 (13:00 UTC)».
QString hourLabel(const QDateTime &hour);

// How far the forecast reaches beyond now, in the hours that really pass (a change of summer
// time adds or takes none), rounded to the nearest: «Прогноз ещё на 46 ч, до пт 18.12, 12:00»;
// empty once `end` has come.
QString reach(qint64 nowMs, const QDateTime &end);

} // namespace ChartTimeTexts
