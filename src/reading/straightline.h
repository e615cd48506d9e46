#pragma once

#include <QList>
#include <QPointF>

// The least-squares line through points: y at any x.
class StraightLine {
public:
    // At least two points of different x.
    static StraightLine through(const QList<QPointF> &points);

    double at(double x) const { return m_atZero + m_slope * x; }
    double slope() const { return m_slope; }
    // The farthest any of the points lies from the line, in y.
    double largestMiss(const QList<QPointF> &points) const;

private:
    StraightLine(double atZero, double slope);

    double m_atZero;
    double m_slope;
};
