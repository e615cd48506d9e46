#pragma once

#include "gridpoint.h"
#include "gridprojection.h"

#include <QString>

#include <optional>

// A place that a search found, as the city dialog lists it and stores the chosen one.
struct Place {
    enum class Kind {
        // A town of the cities document, with its grid point.
        Town,
        // A town of the gazetteer, with its position.
        GazetteerTown,
        // A position typed as coordinates.
        Coordinates,
    };

    Kind kind = Kind::Town;
    // What becomes the stored place's name: «Гданьск», «Калининград», «54,71° с. ш. 20,45° в. д.».
    QString name;
    // What the list shows: «Гданьск, Польша», «Калининград», with the region where two listed
    // towns of one country share a name: «Новогрудок, Беларусь, Гродненская область».
    QString label;
    // Known for the towns of the cities document.
    std::optional<GridPoint> gridPoint;
    // Known for the gazetteer's towns and for coordinates; their grid point is looked up or
    // estimated when one is chosen.
    std::optional<GeoPosition> position;

    // What the user is told of a position that lies outside the grid, wherever it is met.
    static QString outsideTheGrid() { return QStringLiteral("Это место вне области прогноза модели"); }
};
