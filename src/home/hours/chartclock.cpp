/*
 * Passes the application clock's time on to the charts; the clock is held by reference and must
 * outlive this object.
 */
#include "chartclock.h"

#include "clock.h"

ChartClock::ChartClock(const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

qint64 ChartClock::nowMillis() const
{
    return m_clock.nowMillis();
}
