#pragma once

#include "asciidigits.h"

#include <QString>
#include <QStringView>

#include <optional>

// A point of the weather model's grid: 616 rows from north to south, 448 columns from west to
// east, about 4 km apart.
struct GridPoint {
    static constexpr int rows = 616;
    static constexpr int columns = 448;

    int row = 0;
    int col = 0;

    // The point at this row and column when both lie inside the grid.
    static std::optional<GridPoint> inside(int row, int col)
    {
        if (row < 0 || row >= rows || col < 0 || col >= columns)
            return std::nullopt;
        return GridPoint { row, col };
    }

    // The point that a row and column kept as text name, by their numbers: ASCII digits, zeros
    // in front allowed ("0339" is row 339), inside the grid; none otherwise.
    static std::optional<GridPoint> fromText(QStringView row, QStringView col)
    {
        const auto number = [](QStringView text) {
            bool ok = !text.isEmpty() && isAsciiDigits(text);
            const int value = ok ? text.toInt(&ok) : -1;
            return ok ? value : -1;
        };
        return inside(number(row), number(col));
    }

    // As the addresses, the settings and the kept charts write them: plain digits.
    QString rowText() const { return QString::number(row); }
    QString colText() const { return QString::number(col); }

    friend bool operator==(const GridPoint &, const GridPoint &) = default;
};
