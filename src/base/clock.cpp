#include "clock.h"

#include <chrono>

namespace {

class SystemClock final : public Clock {
public:
    qint64 nowMicros() const override
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }
};

// Floor division, so that times before the epoch round down as well.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

qint64 Clock::nowMillis() const
{
    return floorDiv(nowMicros(), 1000);
}

const Clock &Clock::system()
{
    static const SystemClock clock;
    return clock;
}
