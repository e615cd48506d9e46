#pragma once

#include "clock.h"

// A clock that stands still until the test moves it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(qint64 micros = 1'765'000'000'000'000)
        : m_micros(micros)
    {
    }
    qint64 nowMicros() const override { return m_micros; }
    void setMillis(qint64 millis) { m_micros = millis * 1000; }
    void advanceMillis(qint64 millis) { m_micros += millis * 1000; }

private:
    qint64 m_micros;
};
