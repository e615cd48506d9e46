/*
 * Keeps a panel's pixels, frame and grid together; a column is open only strictly between the
 * frame lines.
 */
#include "panelarea.h"

PanelArea::PanelArea(const PicturePixels &pixels, const QRect &frame, const PanelGrid &grid)
    : m_pixels(pixels)
    , m_frame(frame)
    , m_grid(grid)
{
}

bool PanelArea::isOpen(int column) const
{
    return column > m_frame.left() && column < m_frame.right() && !m_grid.isColumn(column);
}
