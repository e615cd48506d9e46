#pragma once

#include "city.h"
#include "expected.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The cities document: the order of its places, the choice of one, and the line each place
// leaves in the diagnostic log.
class CityList {
public:
    // Negative, zero or positive as `a` sorts before, with or after `b`: the lower-case names
    // compared by UTF-16 code units, a prefix first. So ё follows я, and Latin letters, digits,
    // spaces and hyphens come before Cyrillic.
    static int compareNames(const QString &a, const QString &b);

    // Sorts the document's "cities" in place (the order lasts for the run) and gives them, or
    // the reason why there are none to show.
    static Expected<QJsonArray> sortInPlace(std::optional<QJsonObject> &document);

    // The place that choosing this entry gives, or the reason why it gives none: its name, row
    // and col must be strings, the row and col those of a point of the grid.
    static Expected<City> choice(const QJsonValue &entry);

    // The entry's keys and values, for the diagnostic log.
    static QString describe(const QJsonValue &entry);
};
