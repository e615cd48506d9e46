#include "digitlabelpainter.h"

#include "digitfont.h"

#include <QPainter>

namespace {

// The ink of the service's labels, and an edge half way between it and the cream paper they
// stand on: below the font's paper grey, above its ink grey.
const QColor inkColor(0, 0, 0);
const QColor edgeColor(128, 126, 120);

} // namespace

int DigitLabelPainter::advanceOf(const QString &text)
{
    int advance = 0;
    for (const QChar symbol : text) {
        if (const DigitGlyph *glyph = DigitFont::glyph(symbol.toLatin1()))
            advance += glyph->advance;
    }
    return advance;
}

void DigitLabelPainter::paint(QPainter &painter, int left, int top, const QString &text)
{
    int x = left;
    for (const QChar symbol : text) {
        const DigitGlyph *glyph = DigitFont::glyph(symbol.toLatin1());
        if (!glyph)
            continue;
        for (int row = 0; row < DigitGlyph::height; ++row) {
            for (int column = 0; column < glyph->width(); ++column) {
                const char pixel = glyph->rows[size_t(row)][size_t(column)];
                if (pixel != '.')
                    painter.fillRect(
                        QRect(x + glyph->offset + column, top + row, 1, 1), pixel == '#' ? inkColor : edgeColor);
            }
        }
        x += glyph->advance;
    }
}
