#pragma once

#include "panelarea.h"

#include <optional>

// Bars standing on a panel's bottom line (the precipitation): in each column, the top row of the
// bar, or the bottom line itself where paper lies right above it. Anything else there (a mark of
// another colour, a curve) shows neither, and so does a bar that reaches the frame's top: it
// stands for more than the scale holds. The dotted grid's dots are looked through; its columns
// and the frame's do not show bars.
class CurveBars {
public:
    // The area must outlive this.
    explicit CurveBars(const PanelArea &area);

    std::optional<double> topAt(int column) const;

private:
    const PanelArea &m_area;
};
