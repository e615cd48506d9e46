#pragma once

#include <array>
#include <string_view>

// One character of the value scales' font: its rows from the top, one character a pixel: '#' ink,
// '.' paper, '+' an anti-aliased edge that may read as either. The rows are as wide as the
// glyph's ink; offset and advance place it in a line of text.
struct DigitGlyph {
    static constexpr int height = 8;

    char symbol;
    int offset; // columns of paper before the ink
    int advance; // columns from the glyph's first to the next glyph's first
    std::array<std::string_view, height> rows;

    constexpr int width() const { return int(rows[0].size()); }
};
