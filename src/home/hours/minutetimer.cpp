/*
 * A one-shot timer that has to be started again after each minute, with the clock's time of that
 * moment.
 */
#include "minutetimer.h"

MinuteTimer::MinuteTimer(QObject *parent)
    : QTimer(parent)
{
    setTimerType(Qt::CoarseTimer);
    setSingleShot(true);
}

void MinuteTimer::startAt(qint64 nowMs)
{
    start(msToNextMinute(nowMs));
}

int MinuteTimer::msToNextMinute(qint64 nowMs)
{
    constexpr qint64 msPerMinute = 60'000;
    // The second remainder keeps times before the epoch in range: -1 gives 59999 and a wait of 1
    // ms. 61500 gives 1500 and a wait of 58500; exactly on a minute the wait is a full 60000,
    // never 0.
    const qint64 intoMinute = ((nowMs % msPerMinute) + msPerMinute) % msPerMinute;
    return int(msPerMinute - intoMinute);
}
