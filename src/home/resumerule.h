#pragma once

#include <QtCore/qnamespace.h>

class Clock;

// Coming back to the application reloads the forecast when its latest load is more than a
// minute old, unless a load is on its way already: that load brings the latest forecast (a
// window that becomes active at a click while the first load runs on a slow link asks for
// nothing more).
class ResumeRule {
public:
    explicit ResumeRule(const Clock &clock);

    // Whether this change of the application's state reloads, the latest picture having come at
    // `lastLoadMs` (ms since the epoch; 0 before any has).
    bool reloads(Qt::ApplicationState applicationState, qint64 lastLoadMs, bool loadRunning) const;

private:
    const Clock &m_clock;
};
