#pragma once

#include <QString>

class QPainter;

// Writes a scale's number as the service writes its own: in its bitmap digit font (the glyphs the
// chart reader knows), pixel for pixel, the ink dark on the paper and the anti-aliased edges a mid
// grey over it.
class DigitLabelPainter {
public:
    // The columns the text takes, its glyphs' spacing included.
    static int advanceOf(const QString &text);
    // The text with its first glyph's cell at column left and its glyphs' top row at top. A
    // character the font lacks is left out.
    static void paint(QPainter &painter, int left, int top, const QString &text);
};
