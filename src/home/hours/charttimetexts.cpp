/*
 * Words the chart's hours in Russian. The hour label and the reach share dayAndTime(), so both
 * write a day and time alike.
 */
#include "charttimetexts.h"

#include "localtime.h"

#include <array>

namespace {

// Goes through the milliseconds since the epoch, so the zone that `instant` carries makes no
// difference.
QString dayAndTime(const QDateTime &instant)
{
    const QDateTime time = LocalTime::at(instant.toMSecsSinceEpoch());
    return ChartTimeTexts::weekday(time.date()) + u' ' + time.toString(QStringLiteral("dd.MM, HH:mm"));
}

} // namespace

QString ChartTimeTexts::weekday(const QDate &date)
{
    // dayOfWeek() counts from 1 for Monday to 7 for Sunday. The date must be valid: an invalid one
    // gives 0, which has no entry here.
    static const std::array<QString, 7> weekdays { QStringLiteral("пн"), QStringLiteral("вт"), QStringLiteral("ср"),
        QStringLiteral("чт"), QStringLiteral("пт"), QStringLiteral("сб"), QStringLiteral("вс") };
    return weekdays.at(date.dayOfWeek() - 1);
}

QString ChartTimeTexts::hourLabel(const QDateTime &hour)
{
    return QStringLiteral("%1 (%2 UTC)").arg(dayAndTime(hour), hour.toUTC().toString(u"HH:mm"));
}

QString ChartTimeTexts::reach(qint64 nowMs, const QDateTime &end)
{
    constexpr qint64 msPerHour = 3'600'000;
    const qint64 left = end.toMSecsSinceEpoch() - nowMs;
    if (left <= 0)
        return {};
    // The nearest whole hour, and never «0 ч» while any of the forecast is still ahead.
    const qint64 hours = qMax<qint64>(1, (left + msPerHour / 2) / msPerHour);
    return QStringLiteral("Прогноз ещё на %1 ч, до %2").arg(hours).arg(dayAndTime(end));
}
