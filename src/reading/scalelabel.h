#pragma once

#include <QString>

#include <optional>

// A line of text left of a panel's frame: the row its glyphs are centred on, and what it says.
struct ScaleLabel {
    double centreRow = 0.0;
    // The characters read, empty when a glyph matched none of the font's.
    QString text;
    // The number the text writes, none when a glyph was unreadable or the text is no number.
    std::optional<double> value;
    int decimals = 0;
};
