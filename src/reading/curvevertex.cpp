#include "curvevertex.h"

#include "straightline.h"

#include <QList>
#include <QPointF>

#include <cmath>

namespace {

// Columns either side of the hour, all on its segments: an hour is at least six columns wide.
constexpr int reach = 4;
// A column's curve is read to the row where its edge is whole: columns a row apart are the same line.
constexpr double segmentTolerance = 1.0;
constexpr double sidesTolerance = 1.5;

std::optional<double> ledTo(double x, int from, int direction, const CurveColumn &column)
{
    QList<QPointF> shown;
    for (int step = 1; step <= reach; ++step) {
        const int at = from + direction * step;
        if (const std::optional<double> row = column(at))
            shown.append(QPointF(at, *row));
    }
    if (shown.size() < 2)
        return std::nullopt;
    const StraightLine segment = StraightLine::through(shown);
    if (segment.largestMiss(shown) > segmentTolerance)
        return std::nullopt;
    return segment.at(x);
}

} // namespace

std::optional<double> CurveVertex::rowAt(double x, const CurveColumn &column)
{
    const int own = int(std::lround(x));
    if (const std::optional<double> row = column(own))
        return row;
    const std::optional<double> before = ledTo(x, own, -1, column);
    const std::optional<double> after = ledTo(x, own, 1, column);
    if (before && after)
        return std::abs(*before - *after) <= sidesTolerance ? std::optional((*before + *after) / 2) : std::nullopt;
    return before ? before : after;
}
