#pragma once

#include "picturepixels.h"
#include "scalelabel.h"

#include <QList>
#include <QRect>

// The labels of a panel's value scale: the lines of ink right-aligned against the left of its
// frame whose centres lie within the panel's rows (two rows of slack for labels on the frame's
// own lines), read glyph by glyph in DigitFont.
class ScaleLabels {
public:
    // panel must lie inside the picture; its left column is the frame.
    static QList<ScaleLabel> read(const PicturePixels &pixels, const QRect &panel);
};
