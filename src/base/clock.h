#pragma once

#include <QtGlobal>

// The current time. Time-dependent rules take a Clock so that tests can set the time.
class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since the Unix epoch.
    virtual qint64 nowMicros() const = 0;
    // Milliseconds since the Unix epoch: the microsecond count divided by 1000, rounded down.
    qint64 nowMillis() const;

    static const Clock &system();
};
