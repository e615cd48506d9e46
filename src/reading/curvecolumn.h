#pragma once

#include <functional>
#include <optional>

// Where a curve crosses one column of the picture, in rows, or none where that column does not
// show it with confidence.
using CurveColumn = std::function<std::optional<double>(int column)>;
