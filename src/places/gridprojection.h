#pragma once

#include "gridpoint.h"

#include <optional>

// A place's latitude and longitude in degrees (north and east positive).
struct GeoPosition {
    double latitude = 0.0;
    double longitude = 0.0;

    // A latitude within ±90° and a longitude within ±180°, both numbers.
    bool isOnEarth() const;
};

// Where a place lies in the weather model's grid, estimated offline. The grid is a conformal
// projection of the sphere, close to uniform over its whole domain: an oblique stereographic
// projection centred at 54° N 20° E, followed by an affine map from kilometres to rows and
// columns, fitted by least squares to grid points known from the service (see the table in
// gridprojection.cpp, with the residuals of the fit). The service's own lookup stays the
// authority for a point that is stored; this is the estimate without it, and the test of whether
// a place lies in the grid at all.
class GridProjection {
public:
    // The fractional row and column of a position (row 0 is the northern edge).
    struct Cell {
        double row = 0.0;
        double col = 0.0;
    };

    static Cell cellOf(GeoPosition position);
    // The nearest grid point, or none when the position lies outside the grid or is no position
    // on Earth (a latitude beyond ±90°, a longitude beyond ±180°, not a number).
    static std::optional<GridPoint> estimate(GeoPosition position);
};
