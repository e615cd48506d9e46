#include "chartcache.h"
#include "logcapture.h"
#include "meteogramstandin.h"
#include "myhomepagestate.h"
#include "runningapp.h"
#include "standingate.h"

#include <QHash>
#include <QTest>
#include <QUrlQuery>

namespace {

// The places of the tests: the stored one, and those chosen after it. Светлый lies in the
// stored place's row, so that a load that took another place's column shows.
const QHash<QString, City> places {
    { QStringLiteral("A"), { QStringLiteral("Калининград"), { 339, 241 } } },
    { QStringLiteral("B"), { QStringLiteral("Гусев"), { 342, 271 } } },
    { QStringLiteral("C"), { QStringLiteral("Советск"), { 328, 265 } } },
    { QStringLiteral("D"), { QStringLiteral("Багратионовск"), { 346, 242 } } },
    { QStringLiteral("E"), { QStringLiteral("Зеленоградск"), { 330, 239 } } },
    { QStringLiteral("F"), { QStringLiteral("Гвардейск"), { 338, 249 } } },
    { QStringLiteral("G"), { QStringLiteral("Неман"), { 327, 264 } } },
    { QStringLiteral("H"), { QStringLiteral("Светлый"), { 339, 236 } } },
};

QString placeOf(const StandInRequest &request)
{
    const QUrlQuery query(request.url());
    const std::optional<GridPoint> point
        = GridPoint::fromText(query.queryItemValue(QStringLiteral("row")), query.queryItemValue(QStringLiteral("col")));
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        if (it->point == point)
            return it.key();
    }
    return {};
}

} // namespace

// Loads of several places that overlap, their answers arriving in every order: the place shown
// shows its own chart, and every place's kept chart is its own picture.
class TestOverlappingLoads : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RunningApp> m_app;
    // Each answer waits for its gate: "page A", "picture B", ...
    QHash<QString, StandInGate *> m_gates;
    // The picture bytes the service sent for each place.
    QHash<QString, QByteArray> m_served;

    MyHomePageState &home() { return m_app->home(); }

    // The stand-in service, each answer held back by its gate, and the pictures sent remembered.
    StandInServer::Handler gatedService(const QStringList &failing = {})
    {
        return [this, failing, service = MeteogramStandIn::handler()](const StandInRequest &request) {
            StandInResponse response = service(request);
            const QString place = placeOf(request);
            if (request.url().path() == QLatin1String(MeteogramStandIn::pagePath)) {
                response.heldBy = m_gates.value(QStringLiteral("page ") + place);
            } else if (request.url().path() == QLatin1String(MeteogramStandIn::picturePath)) {
                if (failing.contains(place))
                    response = StandInResponse::status(500);
                else
                    m_served.insert(place, response.body);
                response.heldBy = m_gates.value(QStringLiteral("picture ") + place);
            }
            return response;
        };
    }

    void choose(const QStringList &chosen)
    {
        for (const QString &place : chosen) {
            const int builds = home().buildCount();
            home().choosePlace(places.value(place));
            QTRY_COMPARE(home().buildCount(), builds + 1);
        }
    }

    // Whether the kept chart of each place is the picture the service sent for it, or there is
    // none, as `kept` says.
    void compareKeptCharts(const QStringList &kept, const QStringList &none)
    {
        ChartCache charts(m_app->chartsFolder(), m_app->clock());
        for (const QString &place : kept + none) {
            const std::optional<KeptChart> chart = charts.find(places.value(place).point);
            QVERIFY2(chart.has_value() == kept.contains(place), qPrintable(place));
            if (chart)
                QVERIFY2(chart->picture == m_served.value(place), qPrintable(place));
        }
    }

    // Counts a picture as ended whether it loaded or failed, since rows with a failing place must
    // be able to wait for that answer too.
    int picturesEnded(const LogCapture &log) const
    {
        return int(log.linesStartingWith(QStringLiteral("-> Image size: ")).size()
            + log.linesStartingWith(QStringLiteral("<!> The picture could not be loaded")).size());
    }

    // Looks through the requests the server has received, so it turns true only once the page of
    // that place has been read and its picture requested.
    bool pictureAsked(const QString &place) const
    {
        const QList<StandInRequest> requests = m_app->server().requests();
        return std::any_of(requests.cbegin(), requests.cend(), [&](const StandInRequest &request) {
            return request.url().path() == QLatin1String(MeteogramStandIn::picturePath) && placeOf(request) == place;
        });
    }

    // Lets one answer go and waits until the application has taken it.
    void release(const QString &answer, const LogCapture &log)
    {
        // Taken before the gate opens; taken later, the count could already include this picture
        // and the wait for one more would never end.
        const int ended = picturesEnded(log);
        m_gates.value(answer)->open();
        // A page has been taken when the picture it leads to is requested: "page B" has its place
        // from position 5 on, so the wait is for B's picture. A picture has been taken when the
        // log counts one more end.
        if (answer.startsWith(QLatin1String("page ")))
            QTRY_VERIFY(pictureAsked(answer.mid(5)));
        else
            QTRY_COMPARE(picturesEnded(log), ended + 1);
    }

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<RunningApp>();
        m_served.clear();
        // The previous application, whose server was given these gates, has already been ended by
        // cleanup() when they are deleted.
        qDeleteAll(m_gates);
        m_gates.clear();
        for (const QString &place : places.keys()) {
            for (const char *kind : { "page", "picture" })
                m_gates.insert(QLatin1String(kind) + QLatin1Char(' ') + place, new StandInGate(this));
        }
    }

    void cleanup() { m_app.reset(); }

    void eachPlaceKeepsItsOwnChart_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("answers"); // in this order; empty: all at once
        QTest::addColumn<QStringList>("failing"); // the places whose picture answers 500

        // Each case of two places with a place of another row, and with one of the stored
        // place's row that lies in another column.
        for (const QString &other : { QStringLiteral("B"), QStringLiteral("H") }) {
            const char *where = other == QLatin1String("H") ? ", same row, another column" : "";
            const QStringList two { other };
            const auto order = [&](QStringList answers) {
                return answers.replaceInStrings(QStringLiteral(" B"), QLatin1Char(' ') + other);
            };
            QTest::addRow("pages first, pictures in the order asked%s", where)
                << two << order({ "page A", "page B", "picture A", "picture B" }) << QStringList();
            QTest::addRow("pages first, the shown place's picture first%s", where)
                << two << order({ "page A", "page B", "picture B", "picture A" }) << QStringList();
            QTest::addRow("the shown place's load ends before the other's begins to answer%s", where)
                << two << order({ "page B", "picture B", "page A", "picture A" }) << QStringList();
            QTest::addRow("two places at once%s", where) << two << QStringList() << QStringList();
            QTest::addRow("the replaced place's picture fails%s", where)
                << two << order({ "page A", "page B", "picture A", "picture B" }) << QStringList { "A" };
            QTest::addRow("the shown place's picture fails%s", where) << two << QStringList() << QStringList { other };
        }
        const QStringList abc { QStringLiteral("B"), QStringLiteral("C") };
        QTest::newRow("three places in the order asked")
            << abc << QStringList { "page A", "page B", "page C", "picture A", "picture B", "picture C" }
            << QStringList();
        QTest::newRow("three places, the latest first")
            << abc << QStringList { "page C", "picture C", "page B", "picture B", "page A", "picture A" }
            << QStringList();
        QTest::newRow("three places at once") << abc << QStringList() << QStringList();
        QTest::newRow("three places, the middle one failing")
            << abc << QStringList { "page C", "page A", "page B", "picture C", "picture B", "picture A" }
            << QStringList { "B" };
    }

    void eachPlaceKeepsItsOwnChart()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, failing);

        m_app->server().setHandler(gatedService(failing));

        LogCapture log;
        QVERIFY(m_app->launch(m_app->settings()));
        QTRY_VERIFY(home().forecast());
        choose(chosen);
        if (answers.isEmpty()) {
            for (StandInGate *gate : std::as_const(m_gates))
                gate->open();
        }
        for (const QString &answer : std::as_const(answers))
            release(answer, log);
        QTRY_VERIFY(home().findChildren<ForecastView *>().size() == 1 && !home().forecast()->loading());

        const QString shownPlace = chosen.last();
        const ForecastView *shown = home().forecast();
        QCOMPARE(m_app->shell().state().cityName(), places.value(shownPlace).name);
        if (failing.contains(shownPlace)) {
            QCOMPARE(shown->status(), ForecastView::Status::Failed);
            QVERIFY(!shown->chartShown());
        } else {
            QCOMPARE(shown->status(), ForecastView::Status::Chart);
            QCOMPARE(shown->shown().place, places.value(shownPlace));
            QCOMPARE(shown->shown().pictureBytes, m_served.value(shownPlace));
        }

        QStringList kept;
        for (const QString &place : QStringList { QStringLiteral("A") } + chosen) {
            if (!failing.contains(place))
                kept.append(place);
        }
        compareKeptCharts(kept, failing);
    }

    // Six places chosen after the stored one while the service holds every page back: the last
    // load finds each of the six connections that Qt opens to the service held by a load that it
    // replaced. It ends the oldest (the stored place's, which took the page asked for at start)
    // and shows its chart at once; the replaced loads that kept their connection run to their
    // end once the service answers, each keeping the chart of its own place.
    void aNewLoadTakesTheConnectionOfTheOldestReplacedOne()
    {
        const QStringList chosen { "B", "C", "D", "E", "F", "G" };
        m_app->server().setHandler(gatedService());
        for (const QString &place : places.keys())
            m_gates.value(QStringLiteral("picture ") + place)->open();

        LogCapture log;
        QVERIFY(m_app->launch(m_app->settings()));
        QTRY_VERIFY(home().forecast());
        choose(chosen);
        m_gates.value(QStringLiteral("page G"))->open();
        QVERIFY(m_app->waitForStatus(ForecastView::Status::Chart));
        QCOMPARE(home().forecast()->shown().place, places.value(QStringLiteral("G")));
        QCOMPARE(home().forecast()->shown().pictureBytes, m_served.value(QStringLiteral("G")));
        const QStringList replaced
            = log.linesStartingWith(QStringLiteral("<!> Error during HTTP request: replaced by a newer load"));
        QVERIFY(!replaced.isEmpty());

        for (StandInGate *gate : std::as_const(m_gates))
            gate->open();
        QTRY_COMPARE(home().findChildren<ForecastView *>().size(), 1);
        QCOMPARE(log.linesStartingWith(QStringLiteral("<!>")), replaced);
        // Five places are kept: the shown one's, kept first, has made room for the others.
        compareKeptCharts(chosen.first(5), { QStringLiteral("A") });
    }
};

QTEST_MAIN(TestOverlappingLoads)
#include "tst_overlappingloads.moc"
