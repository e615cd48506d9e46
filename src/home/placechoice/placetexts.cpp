#include "placetexts.h"

#include "coordinatetext.h"

// A name that parses as coordinates is a point, any other a town.
QString PlaceTexts::placeOf(const QString &cityName)
{
    return (CoordinateText::parseName(cityName) ? QStringLiteral("точки ") : QStringLiteral("г. ")) + cityName;
}
