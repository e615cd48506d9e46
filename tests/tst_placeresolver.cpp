#include "gridprojection.h"
#include "httpclient.h"
#include "meteogramstandin.h"
#include "placeresolver.h"
#include "standingate.h"
#include "standinserver.h"

#include <QSignalSpy>
#include <QTest>

// Lets a City travel in a QVariant, which is how QSignalSpy keeps the arguments that value<City>()
// reads back.
Q_DECLARE_METATYPE(City)

namespace {

// Makes a place with a position but no grid point, the kind for which the resolver has to find the
// point itself.
Place found(const QString &name, GeoPosition position)
{
    return Place { Place::Kind::GazetteerTown, name, name, std::nullopt, position };
}

const GeoPosition gdansk { 54.352, 18.646 };
const GeoPosition vilnius { 54.687, 25.280 };

} // namespace

// From a chosen place to the grid point that is stored, against the stand-in's lookup.
class TestPlaceResolver : public QObject {
    Q_OBJECT

private:
    StandInServer m_server;
    QList<QByteArray> m_lookups;
    // Turns null by itself when the gate, a local of one test, is destroyed, so the handler cannot
    // hold an answer by a gate that is gone.
    QPointer<StandInGate> m_gate;

    QUrl base() const { return QUrl(m_server.baseUrl()); }

    // Waits for a request sent now to be answered: every answer that the server let go before
    // it has reached this process by then.
    void answersSoFarHaveCome()
    {
        QObject context;
        bool answered = false;
        HttpClient::get(QUrl(m_server.baseUrl() + QLatin1String(MeteogramStandIn::updateInfoPath)), &context,
            [&answered](const Expected<HttpResponse> &) { answered = true; });
        QTRY_VERIFY(answered);
    }

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<City>();
        QVERIFY(m_server.listen());
        const StandInServer::Handler service = MeteogramStandIn::handler();
        m_server.setHandler([this, service](const StandInRequest &request) {
            StandInResponse response = service(request);
            if (request.url().path() == QLatin1String(MeteogramStandIn::lookupPath)) {
                m_lookups.append(request.target);
                // The first lookup waits for the gate, when the test sets one.
                if (m_lookups.size() == 1)
                    response.heldBy = m_gate;
            }
            return response;
        });
    }

    // The handler holds back the first lookup by the size of this list, so it has to start empty
    // for each test.
    void init() { m_lookups.clear(); }

    void aTownOfTheDocumentIsNotLookedUp()
    {
        PlaceResolver resolver(base());
        QSignalSpy resolved(&resolver, &PlaceResolver::resolved);
        resolver.resolve(Place { Place::Kind::Town, QStringLiteral("Гусев"), QStringLiteral("Гусев"),
            GridPoint { 342, 271 }, std::nullopt });
        QCOMPARE(resolved.size(), 1);
        const auto place = resolved.at(0).at(0).value<City>();
        QCOMPARE(place, (City { QStringLiteral("Гусев"), { 342, 271 } }));
        QVERIFY(m_lookups.isEmpty());
    }

    void aPlaceOutsideTheGridStoresNothing()
    {
        PlaceResolver resolver(base());
        QSignalSpy resolved(&resolver, &PlaceResolver::resolved);
        QSignalSpy notice(&resolver, &PlaceResolver::notice);
        resolver.resolve(found(QStringLiteral("Мадрид"), { 40.42, -3.70 }));
        // The refusal too must come before resolve() returns, and no lookup may be sent for a
        // position the grid does not cover.
        QCOMPARE(notice.size(), 1);
        QCOMPARE(notice.at(0).at(0).toString(), QStringLiteral("Это место вне области прогноза модели"));
        QCOMPARE(resolved.size(), 0);
        QVERIFY(m_lookups.isEmpty());
    }

    void theLatestChoiceWins()
    {
        // Gdańsk's lookup is held back until Vilnius has been chosen and resolved.
        StandInGate gate;
        m_gate = &gate;
        PlaceResolver resolver(base());
        QSignalSpy resolved(&resolver, &PlaceResolver::resolved);
        resolver.resolve(found(QStringLiteral("Гданьск"), gdansk));
        QTRY_COMPARE(m_lookups.size(), 1);
        resolver.resolve(found(QStringLiteral("Вильнюс"), vilnius));
        QTRY_COMPARE(resolved.size(), 1);
        // Gdańsk's lookup ended when Vilnius was chosen: its answer, let go now, has nowhere to go.
        gate.open();
        QCoreApplication::processEvents();
        QCOMPARE(m_lookups.size(), 2);
        QCOMPARE(resolved.size(), 1);
        const auto place = resolved.at(0).at(0).value<City>();
        const GridPoint vilniusPoint = *GridProjection::estimate(vilnius);
        QCOMPARE(place, (City { QStringLiteral("Вильнюс"), vilniusPoint }));
    }

    // While the service's lookup runs, the user is told so, until it ends however it ends.
    void aLookupSaysThatItRuns()
    {
        PlaceResolver resolver(base());
        QSignalSpy started(&resolver, &PlaceResolver::lookupStarted);
        QSignalSpy ended(&resolver, &PlaceResolver::lookupEnded);
        QSignalSpy resolved(&resolver, &PlaceResolver::resolved);
        // The message has gone by the time the place is shown.
        qsizetype endedBeforeResolved = -1;
        connect(&resolver, &PlaceResolver::resolved, this, [&] { endedBeforeResolved = ended.size(); });
        resolver.resolve(found(QStringLiteral("Гданьск"), gdansk));
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.at(0).at(0).toString(), QStringLiteral("Ищем точку прогноза для «Гданьск»…"));
        QTRY_COMPARE(resolved.size(), 1);
        QCOMPARE(endedBeforeResolved, 1);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0), started.at(0).at(0));
        QCOMPARE(started.size(), 1);
    }

    // A place whose grid point is known (the town list, a recent place) chosen while a search's
    // lookup waits for the service: it is the choice, and the lookup ends unanswered.
    void aKnownPlaceEndsTheLookupOnItsWay()
    {
        StandInGate gate;
        m_gate = &gate;
        PlaceResolver resolver(base());
        QSignalSpy resolved(&resolver, &PlaceResolver::resolved);
        QSignalSpy ended(&resolver, &PlaceResolver::lookupEnded);
        resolver.resolve(found(QStringLiteral("Гданьск"), gdansk));
        QTRY_COMPARE(m_lookups.size(), 1);
        resolver.resolveKnown(City { QStringLiteral("Гусев"), { 342, 271 } });
        QCOMPARE(ended.size(), 1);
        QCOMPARE(resolved.size(), 1);
        const auto place = resolved.at(0).at(0).value<City>();
        QCOMPARE(place, (City { QStringLiteral("Гусев"), { 342, 271 } }));

        gate.open();
        answersSoFarHaveCome();
        QCOMPARE(resolved.size(), 1);
        QCOMPARE(ended.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPlaceResolver)
#include "tst_placeresolver.moc"
