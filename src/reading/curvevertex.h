#pragma once

#include "curvecolumn.h"

#include <optional>

// A curve drawn as straight segments between the hours' columns, read at an hour: in the hour's
// own column, or, where that column does not show it (a grid line, a mark or the frame drawn over
// it), where the segments on either side lead to, each fitted through the columns that show it
// next to the hour. Segments that lead to rows more than one and a half rows apart give nothing.
class CurveVertex {
public:
    static std::optional<double> rowAt(double x, const CurveColumn &column);
};
