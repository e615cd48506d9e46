/*
 * Reads the time through a reference to the clock, which must outlive this object.
 */
#include "chartclock.h"

#include "clock.h"

ChartClock::ChartClock(const Clock &clock, ZoneSource zone, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_zone(std::move(zone))
{
}

qint64 ChartClock::nowMillis() const
{
    return m_clock.nowMillis();
}
