#pragma once

#include "digitglyph.h"
#include "picturepixels.h"

#include <optional>
#include <span>

// The small bitmap font of the meteogram's value scales: the digits, a minus sign and a decimal
// point, each 8 rows high. Glyphs are told apart by their ink: a pixel is ink when its grey is
// below inkGrey, and a glyph's width is that of the columns holding such pixels.
class DigitFont {
public:
    static constexpr int inkGrey = 96;

    static std::span<const DigitGlyph> glyphs();
    static const DigitGlyph *glyph(char symbol);

    static bool isInk(const PicturePixels &pixels, int x, int y) { return pixels.grey(x, y) < inkGrey; }

    // The character whose ink fills columns left … left + width - 1 of rows top … top + 7, or none
    // when no glyph of that width matches every one of its ink and paper pixels.
    static std::optional<char> match(const PicturePixels &pixels, int left, int top, int width);
};
