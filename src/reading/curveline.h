#pragma once

#include "panelarea.h"

#include <optional>

// A line of one colour across a panel, such as the temperature: in each column, the weighted
// centre of its one run of pixels. A column shows it only when that run is the only one, lies
// clear of the frame, and is bounded above and below by pixels that do not hide it; the frame's
// and the dotted grid's columns never do.
class CurveLine {
public:
    struct Colour {
        bool (*isLine)(QRgb);
        // Each pixel's share in the centre, the run's neighbours included.
        int (*weight)(QRgb);
        bool (*hides)(QRgb);
    };

    // The area must outlive this.
    CurveLine(const PanelArea &area, Colour colour);

    std::optional<double> centreAt(int column) const;

private:
    const PanelArea &m_area;
    Colour m_colour;
};
