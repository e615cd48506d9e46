#pragma once

#include "expected.h"
#include "gridprojection.h"

#include <QString>

#include <optional>

// Coordinates as a person writes them: "54.71 20.45", "54,71; 20,45", "54°42′N 20°27′E" (ASCII
// ' and " too, seconds, S and W for south and west), «54,71° с. ш. 20,45° в. д.», «54°42′ с.ш.
// 20°27′ в.д.» (ю. ш. and з. д. for south and west). Two plain numbers are the latitude, then
// the longitude; with hemispheres either may come first.
class CoordinateText {
public:
    // None when the text is no coordinates at all (it does not begin with a number, a sign, or
    // N, S, E or W before a number): a name. Otherwise the position, or why the text names none,
    // in Russian for the user: «Широта должна быть от −90° до 90°».
    static std::optional<Expected<GeoPosition>> parse(const QString &text);

    // The name a position is stored and shown under: «54,71° с. ш. 20,45° в. д.», hundredths of a
    // degree, «ю. ш.» and «з. д.» for south and west.
    static QString name(GeoPosition position);

    // The position that a stored place's name gives when it is coordinates (a name that name()
    // made reads back), none for a town's name.
    static std::optional<GeoPosition> parseName(const QString &name);
};
