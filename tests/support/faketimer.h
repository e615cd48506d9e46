#pragma once

#include "singleshottimer.h"

#include <optional>

// A wait that ends only when the test ends it.
class FakeTimer final : public SingleShotTimer {
public:
    void start(std::chrono::milliseconds wait) override { m_wait = wait; }
    void stop() override { m_wait.reset(); }

    // The wait that runs now, if one does.
    std::optional<std::chrono::milliseconds> wait() const { return m_wait; }
    // The running wait ends as if its time had passed; without one nothing happens.
    void elapse()
    {
        if (!m_wait)
            return;
        m_wait.reset();
        Q_EMIT timeout();
    }

private:
    std::optional<std::chrono::milliseconds> m_wait;
};
