#pragma once

#include "city.h"
#include "gazetteer.h"
#include "place.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

// What the city dialog's search field finds for the text typed in it: the towns of the cities
// document, the gazetteer's towns inside the grid (once it is loaded), or the position typed as
// coordinates. A town is found by its Russian or its own name, by any part of it, in any case,
// «ё» as «е» and Latin letters without their accents ("Lodz" finds Łódź).
class PlaceSearch {
public:
    static constexpr int maxResults = 50;
    static constexpr int minimumLength = 2;

    // The cities document's towns; one whose row and column make no grid point is left out.
    explicit PlaceSearch(QList<City> towns);
    void setGazetteer(std::shared_ptr<const Gazetteer> gazetteer);

    // Best first, at most maxResults: the document's towns, then the gazetteer's, each those
    // whose name begins with the text before those that hold it further on, the gazetteer's most
    // populous first. Coordinates give exactly one place when they lie inside the grid. Empty for
    // fewer than minimumLength characters (after trimming).
    QList<Place> find(const QString &text) const;

    // Why find() gives nothing for this text, in Russian for the dialog to show: the error of
    // coordinates that name no position, «Это место вне области прогноза модели» for a position
    // outside the grid, «Ничего не найдено». Empty when it finds something or the text is too
    // short.
    QString emptyReason(const QString &text) const;

private:
    struct Found {
        QList<Place> places;
        QString emptyReason;
    };

    struct DocumentTown {
        Place place;
        QString key;
    };

    Found search(const QString &text) const;
    QList<Place> townsNamed(const QString &key) const;

    QList<DocumentTown> m_towns;
    std::shared_ptr<const Gazetteer> m_gazetteer;
    // The gazetteer's towns that are towns of the document too (the same name, close by), by
    // their index in the gazetteer: the document's town is listed in their place.
    QHash<qsizetype, qsizetype> m_documentTownOf;
};
