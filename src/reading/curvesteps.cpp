#include "curvesteps.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double tolerance = 1.0;

} // namespace

std::optional<double> CurveSteps::rowOver(double from, double to, const CurveColumn &column)
{
    int shown = 0;
    double sum = 0.0;
    double lowest = 0.0;
    double highest = 0.0;
    // The hours' own columns also hold the dashes of the hours before and after.
    for (int at = int(std::lround(from)) + 1; at < int(std::lround(to)); ++at) {
        const std::optional<double> row = column(at);
        if (!row)
            continue;
        lowest = shown == 0 ? *row : std::min(lowest, *row);
        highest = shown == 0 ? *row : std::max(highest, *row);
        sum += *row;
        ++shown;
    }
    if (shown < 2 || highest - lowest > tolerance)
        return std::nullopt;
    return sum / shown;
}
