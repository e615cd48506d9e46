#pragma once

#include "panelgrid.h"
#include "picturepixels.h"

#include <QRect>

// A panel as the curve readers look at it: the picture's pixels, the panel's frame rectangle
// (inside the picture) and its dotted grid. Each must outlive it.
class PanelArea {
public:
    PanelArea(const PicturePixels &pixels, const QRect &frame, const PanelGrid &grid);

    QRgb at(int x, int y) const { return m_pixels.at(x, y); }
    const QRect &frame() const { return m_frame; }
    const PanelGrid &grid() const { return m_grid; }
    // Whether a column may show a curve at all: inside the frame, and not one of the grid's.
    bool isOpen(int column) const;

private:
    const PicturePixels &m_pixels;
    QRect m_frame;
    const PanelGrid &m_grid;
};
