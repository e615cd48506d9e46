/*
 * Fits a line by least squares and measures how far points stray from it vertically.
 */
#include "straightline.h"

#include <algorithm>
#include <cmath>

StraightLine StraightLine::through(const QList<QPointF> &points)
{
    double meanX = 0.0;
    double meanY = 0.0;
    for (const QPointF &point : points) {
        meanX += point.x();
        meanY += point.y();
    }
    meanX /= double(points.size());
    meanY /= double(points.size());
    double covariance = 0.0;
    double variance = 0.0;
    for (const QPointF &point : points) {
        covariance += (point.x() - meanX) * (point.y() - meanY);
        variance += (point.x() - meanX) * (point.x() - meanX);
    }
    // Points that share one x give a variance of 0 and no usable slope. For (0, 1) and (2, 5) the
    // sums are 4 and 2, so the slope is 2 and the value at zero is 1.
    const double slope = covariance / variance;
    return StraightLine(meanY - slope * meanX, slope);
}

double StraightLine::largestMiss(const QList<QPointF> &points) const
{
    double largest = 0.0;
    for (const QPointF &point : points)
        largest = std::max(largest, std::abs(at(point.x()) - point.y()));
    return largest;
}

StraightLine::StraightLine(double atZero, double slope)
    : m_atZero(atZero)
    , m_slope(slope)
{
}
