#pragma once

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

    friend bool operator==(const GridPoint &, const GridPoint &) = default;
};
