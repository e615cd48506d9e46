/*
 * Weighs the application's state, the latest load's age and a running load; an age of exactly
 * 60000 ms does not reload, 60001 does.
 */
#include "resumerule.h"

#include "clock.h"

namespace {

constexpr qint64 resumeReloadAfterMs = 60000;

} // namespace

ResumeRule::ResumeRule(const Clock &clock)
    : m_clock(clock)
{
}

bool ResumeRule::reloads(Qt::ApplicationState applicationState, qint64 lastLoadMs, bool loadRunning) const
{
    const qint64 elapsed = m_clock.nowMillis() - lastLoadMs;
    return applicationState == Qt::ApplicationActive && elapsed > resumeReloadAfterMs && !loadRunning;
}
