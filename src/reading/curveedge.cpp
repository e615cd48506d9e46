#include "curveedge.h"

#include "curvecolours.h"

namespace {

// A curve two or three rows thick, some more where it climbs.
constexpr int thickest = 6;

} // namespace

CurveEdge::CurveEdge(const PanelArea &area)
    : m_area(area)
{
}

std::optional<double> CurveEdge::topAt(int column) const
{
    if (!m_area.isOpen(column))
        return std::nullopt;
    int fill = m_area.frame().top() + 1;
    while (fill < m_area.frame().bottom() && !CurveColours::isFill(m_area.at(column, fill)))
        ++fill;
    int paper = fill - 1;
    while (paper > m_area.frame().top() && !CurveColours::isPaper(m_area.at(column, paper)))
        --paper;
    if (fill == m_area.frame().bottom() || paper == m_area.frame().top() || fill - paper - 1 > thickest)
        return std::nullopt;
    for (int y = paper + 1; y < fill; ++y) {
        const bool black = CurveColours::isBlack(m_area.at(column, y));
        // A grid dot on the curve's edge is not the curve.
        const bool dotOnEdge = m_area.grid().isDot(column, y) && CurveColours::isBlack(m_area.at(column, y + 1));
        if (black && !dotOnEdge)
            return y + 0.5;
    }
    return std::nullopt;
}
