#pragma once

#include <QByteArray>

// The cities document: towns of the Kaliningrad region with their grid points.
class CitiesDocument {
public:
    // UTF-8 JSON, {"cities":[{"name":..., "row":"...", "col":"..."}, ...]}, members in that
    // order, towns deliberately unsorted (the application sorts them).
    static QByteArray json();
};
