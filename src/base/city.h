#pragma once

#include "gridpoint.h"

#include <QString>

#include <optional>

// A place whose forecast is shown: the grid point it is loaded for and the name it is shown and
// stored under. Two places are the same one when name, row and column all agree; what belongs to
// the point alone (a picture, a kept chart) compares the points.
struct City {
    QString name;
    GridPoint point;

    // The place that a name and a row and column kept as text give, when they name a point of
    // the grid (see GridPoint::fromText); none otherwise.
    static std::optional<City> fromText(const QString &name, QStringView row, QStringView col)
    {
        const std::optional<GridPoint> point = GridPoint::fromText(row, col);
        if (!point)
            return std::nullopt;
        return City { name, *point };
    }

    friend bool operator==(const City &, const City &) = default;
};
