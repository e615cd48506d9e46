#pragma once

#include "panelarea.h"

#include <optional>

// The top edge of the black pressure curve over its coloured fill: in each column, the curve is
// the rows between the paper above and the first pixel of fill below, at most a few rows and
// holding black; its edge is the middle of its first black row (the anti-aliased row above it is
// partly paper), a grid dot lying on it not counted. The frame's and the dotted grid's columns do
// not show it.
class CurveEdge {
public:
    // The area must outlive this.
    explicit CurveEdge(const PanelArea &area);

    std::optional<double> topAt(int column) const;

private:
    const PanelArea &m_area;
};
