#pragma once

#include "curvecolumn.h"

#include <optional>

// A value held over an hour, drawn as a level dash from one hour's column to the next (the
// gusts): the mean of the columns between that show it, when at least two do and none of them
// lies more than a row from another.
class CurveSteps {
public:
    static std::optional<double> rowOver(double from, double to, const CurveColumn &column);
};
