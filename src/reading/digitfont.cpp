#include "digitfont.h"

#include <algorithm>

namespace {

// The service's label font as measured on its pictures (every label of every panel of the
// 14 August 2018 06 UTC run, both sides: each glyph is drawn pixel for pixel the same wherever it
// stands). '#' had a grey below 96, '.' 160 or more, '+' between. The '9' comes from an orange
// label, its ink taken from the blue channel. No minus sign stands on that picture: it is the
// font's horizontal bar at the digits' middle height (the row of the waists of '3', '5', '6' and
// '8'), as wide as a digit.
constexpr std::array font {
    DigitGlyph { '0', 0, 6, { ".###.", "#+.+#", "#...#", "#...#", "#...#", "#...#", "#+.+#", ".###." } },
    DigitGlyph { '1', 0, 6, { "..#", ".##", "#.#", "..#", "..#", "..#", "..#", "..#" } },
    DigitGlyph { '2', 0, 6, { ".###.", "#..+#", "....#", "....#", "...#.", "..#..", ".#...", "#####" } },
    DigitGlyph { '3', 0, 6, { ".###.", "#...#", "....#", "..##+", "....#", "....#", "#...#", ".###." } },
    DigitGlyph { '4', 0, 6, { "...#.", "..##.", ".++#.", ".#.#.", "#..#.", "#####", "...#.", "...#." } },
    DigitGlyph { '5', 0, 6, { ".####", "+#...", "#+...", "####.", "....#", "....#", "#...#", ".###." } },
    DigitGlyph { '6', 0, 6, { ".+##.", "++..#", "#....", "#+##.", "#+..#", "#...#", "++..#", ".###." } },
    DigitGlyph { '7', 0, 6, { "#####", "...++", "...#.", "..#..", "..#..", ".++..", ".#...", ".#..." } },
    DigitGlyph { '8', 0, 6, { ".###.", "#...#", "#...#", ".###.", "#...#", "#...#", "#...#", ".###." } },
    DigitGlyph { '9', 0, 6, { ".###.", "#...+", "#...#", "#..+#", ".##+#", "....#", "#..++", ".##+." } },
    DigitGlyph { '.', 1, 3, { ".", ".", ".", ".", ".", ".", ".", "#" } },
    DigitGlyph { '-', 0, 6, { ".....", ".....", ".....", "#####", ".....", ".....", ".....", "....." } },
};

constexpr bool hasInk(const DigitGlyph &glyph, int column)
{
    return std::any_of(
        glyph.rows.begin(), glyph.rows.end(), [column](std::string_view row) { return row[size_t(column)] == '#'; });
}

// Every row as wide as the first, and ink in the first and last column: the width the reader
// measures on a picture is then the glyph's.
constexpr bool isWellFormed(const DigitGlyph &glyph)
{
    return std::all_of(glyph.rows.begin(), glyph.rows.end(),
               [&glyph](std::string_view row) { return int(row.size()) == glyph.width(); })
        && hasInk(glyph, 0) && hasInk(glyph, glyph.width() - 1);
}
static_assert(std::all_of(font.begin(), font.end(), isWellFormed));

// Ink and paper are told apart halfway between the grey of the font's ink and its paper's.
constexpr int paperGrey = 128;

bool matches(const DigitGlyph &glyph, const PicturePixels &pixels, int left, int top)
{
    for (int row = 0; row < DigitGlyph::height; ++row) {
        for (int column = 0; column < glyph.width(); ++column) {
            const char expected = glyph.rows[size_t(row)][size_t(column)];
            if (expected == '+')
                continue;
            if ((pixels.grey(left + column, top + row) < paperGrey) != (expected == '#'))
                return false;
        }
    }
    return true;
}

} // namespace

std::span<const DigitGlyph> DigitFont::glyphs()
{
    return font;
}

const DigitGlyph *DigitFont::glyph(char symbol)
{
    const auto found
        = std::find_if(font.begin(), font.end(), [symbol](const DigitGlyph &g) { return g.symbol == symbol; });
    return found == font.end() ? nullptr : &*found;
}

std::optional<char> DigitFont::match(const PicturePixels &pixels, int left, int top, int width)
{
    std::optional<char> found;
    for (const DigitGlyph &glyph : font) {
        if (glyph.width() != width || !matches(glyph, pixels, left, top))
            continue;
        if (found)
            return std::nullopt;
        found = glyph.symbol;
    }
    return found;
}
