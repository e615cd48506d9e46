/*
 * Finds a column's single run of line pixels and averages its rows by colour weight, which places
 * the centre between whole rows.
 */
#include "curveline.h"

CurveLine::CurveLine(const PanelArea &area, Colour colour)
    : m_area(area)
    , m_colour(colour)
{
}

std::optional<double> CurveLine::centreAt(int column) const
{
    if (!m_area.isOpen(column))
        return std::nullopt;
    const int top = m_area.frame().top() + 1;
    const int bottom = m_area.frame().bottom() - 1;
    std::optional<int> first;
    int last = 0;
    for (int y = top; y <= bottom; ++y) {
        if (!m_colour.isLine(m_area.at(column, y)))
            continue;
        // A gap means a second run, and nothing here tells which one is the curve.
        if (first && last != y - 1)
            return std::nullopt;
        if (!first)
            first = y;
        last = y;
    }
    if (!first || *first == top || last == bottom || m_colour.hides(m_area.at(column, *first - 1))
        || m_colour.hides(m_area.at(column, last + 1)))
        return std::nullopt;
    double weights = 0.0;
    double weightedRows = 0.0;
    // The row on either side adds its faint share: weights 50, 200 and 150 on rows 10 to 12 give
    // 11.25.
    for (int y = *first - 1; y <= last + 1; ++y) {
        const int weight = m_colour.weight(m_area.at(column, y));
        weights += weight;
        weightedRows += double(weight) * y;
    }
    // Each line pixel must weigh more than zero, or this could divide by zero.
    return weightedRows / weights;
}
