#pragma once

#include "panelgrid.h"
#include "picturepixels.h"
#include "scale.h"

#include <QRect>

#include <optional>

// A panel's value scale as its picture draws it: the labels left of the frame, each on a grid
// row or a frame line (within a row), every dotted grid row labelled, at least three labels,
// their values one arithmetic sequence falling downwards and their rows equally spaced (within a
// row). Anything else, an unreadable label among them, gives no scale: no value may be read
// from that panel.
class ScaleReader {
public:
    // panel must lie inside the picture.
    static std::optional<Scale> read(const PicturePixels &pixels, const QRect &panel, const PanelGrid &grid);
};
