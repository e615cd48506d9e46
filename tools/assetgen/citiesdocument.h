#pragma once

#include "expected.h"

#include <QByteArray>

// The cities document: towns of the Kaliningrad region with their grid points.
class CitiesDocument {
public:
    // UTF-8 JSON, {"cities":[{"name":..., "row":"...", "col":"..."}, ...]}, members in that
    // order, towns deliberately unsorted (the application sorts them). Fails when a town lies
    // outside the grid.
    static Expected<QByteArray> json();
};
