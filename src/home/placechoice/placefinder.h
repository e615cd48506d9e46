#pragma once

#include "place.h"
#include "placesearch.h"

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class CityChooser;
class Gazetteer;

// The search field of the city dialog: the places that the typed text finds, best first, or why
// there are none. The gazetteer of the whole grid is read on a worker thread the first time
// something is typed, not at start; until it is there, the cities document and coordinates
// answer alone.
class PlaceFinder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the place search")

    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // What the list shows for each place found.
    Q_PROPERTY(QStringList results READ results NOTIFY resultsChanged)
    // Why the list is empty for a text long enough to search; empty otherwise.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    explicit PlaceFinder(const CityChooser &cities, QObject *parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QStringList results() const { return m_labels; }
    QString notice() const { return m_notice; }

    // The place at `index` of the results is chosen: found() follows.
    Q_INVOKABLE void choose(int index);

Q_SIGNALS:
    void queryChanged();
    void resultsChanged();
    void noticeChanged();
    void found(const Place &place);

private:
    PlaceSearch &search();
    void loadGazetteer();
    void update();

    const CityChooser &m_cities;
    std::optional<PlaceSearch> m_search;
    std::unique_ptr<QFutureWatcher<std::shared_ptr<const Gazetteer>>> m_loading;
    bool m_gazetteerReady = false;
    QString m_query;
    QList<Place> m_places;
    QStringList m_labels;
    QString m_notice;
};
