/*
 * Each change of the text recomputes the places, their labels and the notice in one pass. The
 * first non-empty text also starts a background read of the gazetteer, whose end repeats that pass
 * for whatever text is current by then.
 */
#include "placefinder.h"

#include "citychooser.h"
#include "coordinatetext.h"
#include "gazetteer.h"

#include <QtConcurrent/QtConcurrentRun>

PlaceFinder::PlaceFinder(const CityChooser &cities, QObject *parent)
    : QObject(parent)
    , m_cities(cities)
{
}

PlaceSearch &PlaceFinder::search()
{
    // Built once, at first use, so the cities document must be loaded before that: a later one
    // would not be seen. Entries that give no place are skipped.
    if (!m_search) {
        QList<City> towns;
        if (const auto &document = m_cities.citiesDocument()) {
            for (const QJsonValue &entry : document->value(QLatin1String("cities")).toArray()) {
                if (const Expected<City> town = CityList::choice(entry); town.isOk())
                    towns.append(town.value());
            }
        }
        m_search.emplace(towns);
    }
    return *m_search;
}

void PlaceFinder::loadGazetteer()
{
    // The watcher is never reset, so the read starts only once.
    if (m_loading)
        return;
    m_loading = std::make_unique<QFutureWatcher<std::shared_ptr<const Gazetteer>>>();
    // Connected before the future is set, so that a quick end is not missed.
    connect(m_loading.get(), &QFutureWatcherBase::finished, this, [this] {
        search().setGazetteer(m_loading->result());
        m_gazetteerReady = true;
        update();
    });
    m_loading->setFuture(QtConcurrent::run([] { return Gazetteer::load(); }));
}

void PlaceFinder::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    if (!query.isEmpty())
        loadGazetteer();
    update();
}

void PlaceFinder::update()
{
    // The places are replaced even when the labels come out equal and no signal follows, so
    // choose() takes its index from the latest search.
    m_places = search().find(m_query);
    QStringList labels;
    for (const Place &place : std::as_const(m_places))
        labels.append(QLatin1Char(' ') + place.label);
    QString notice = search().emptyReason(m_query);
    // A name that the cities document lacks may yet be in the gazetteer.
    if (m_places.isEmpty() && !notice.isEmpty() && !m_gazetteerReady && !CoordinateText::parse(m_query))
        notice = QStringLiteral("Загружается список мест…");
    if (labels != m_labels) {
        m_labels = labels;
        Q_EMIT resultsChanged();
    }
    if (notice != m_notice) {
        m_notice = notice;
        Q_EMIT noticeChanged();
    }
}

void PlaceFinder::choose(int index)
{
    if (index < 0 || index >= m_places.size())
        return;
    Q_EMIT found(m_places.at(index));
}
