#pragma once

#include "clock.h"

#include <atomic>

// A clock that stands still until the test moves it; it can be read in any thread.
class FakeClock final : public Clock {
public:
    explicit FakeClock(qint64 micros = 1'765'000'000'000'000)
        : m_micros(micros)
    {
    }
    FakeClock(const FakeClock &other)
        : m_micros(other.m_micros.load())
    {
    }
    FakeClock &operator=(const FakeClock &other)
    {
        m_micros = other.m_micros.load();
        return *this;
    }
    qint64 nowMicros() const override { return m_micros; }
    void setMillis(qint64 millis) { m_micros = millis * 1000; }
    void advanceMillis(qint64 millis) { m_micros += millis * 1000; }

private:
    std::atomic<qint64> m_micros;
};
