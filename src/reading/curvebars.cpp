/*
 * Climbs a column from the row above the bottom frame line; the first row that is not a grid dot
 * decides between no bar, a bar to follow up to its top, and no answer.
 */
#include "curvebars.h"

#include "curvecolours.h"

CurveBars::CurveBars(const PanelArea &area)
    : m_area(area)
{
}

std::optional<double> CurveBars::topAt(int column) const
{
    if (!m_area.isOpen(column))
        return std::nullopt;
    const QRect &frame = m_area.frame();
    const PanelGrid &grid = m_area.grid();
    int y = frame.bottom() - 1;
    while (y > frame.top() && grid.isDot(column, y))
        --y;
    if (y == frame.top())
        return std::nullopt;
    if (CurveColours::isPaper(m_area.at(column, y)))
        return frame.bottom();
    if (!CurveColours::isBar(m_area.at(column, y)))
        return std::nullopt;
    int barTop = y;
    for (--y; y > frame.top(); --y) {
        if (grid.isDot(column, y))
            continue;
        if (!CurveColours::isBar(m_area.at(column, y)))
            return barTop;
        // Dots skipped above never move the top, so one just over the bar adds no height.
        barTop = y;
    }
    return std::nullopt;
}
