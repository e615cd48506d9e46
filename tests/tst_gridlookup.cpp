/*
 * Checks how a position on Earth becomes a point of the forecast grid: the search service is asked
 * for it and answers with a redirect whose Location names row and col. Building the address and
 * reading the Location are tested on their own; find() then runs whole lookups against a server on
 * the loopback interface and compares the result, the request sent and the log. The lookup is
 * asynchronous, so lookUp() waits for its outcome. The short time limits are installed before the
 * first test and replaced by the default ones after the last.
 */
#include "gridlookup.h"
#include "logcapture.h"
#include "meteogramstandin.h"
#include "myhttpoverrides.h"
#include "standinserver.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTest>

#include <limits>

// Lets a server's handler be a column of the find() table; the macro must stand outside any
// namespace.
Q_DECLARE_METATYPE(StandInServer::Handler)

namespace {

// Short limits, so that a silent service is given up on quickly; far above what a loopback
// answer needs.
constexpr std::chrono::milliseconds inactivityLimit(500);
// Longer than the inactivity limit, so a silent server runs into that one first; the «silent» row
// of find() expects its 0.5 s in the error text.
constexpr std::chrono::milliseconds requestLimit(2000);

// A position within the grid. The rows with a fixed answer use it too, so that the answer alone is
// at fault there.
const GeoPosition warsaw { 52.230, 21.012 };

// The stand-in of the service, its search misbehaving as asked.
StandInServer::Handler service(std::optional<StandInResponse::Misbehaviour> misbehaviour = std::nullopt)
{
    MeteogramStandIn::Options options;
    options.lookupMisbehaviour = misbehaviour;
    return MeteogramStandIn::handler(options);
}

// Answers any request with the same redirect. The location is copied into the handler, which is
// called long after this function has returned.
StandInServer::Handler redirectingTo(const QByteArray &location)
{
    return [location](const StandInRequest &) { return StandInResponse::redirect(location, 301); };
}

// Runs one lookup to its end and returns its outcome, processing events meanwhile so that the
// request and the server in the same thread can make progress.
Expected<GridPoint> lookUp(const QString &serviceBase, GeoPosition position)
{
    // Empty until the callback has run, which tells a lookup still under way from one that ended
    // in failure. It is declared before the context and so outlives it; the callback writes to it
    // by reference.
    std::optional<Expected<GridPoint>> outcome;
    QObject context;
    GridLookup::find(
        QUrl(serviceBase), position, &context, [&](Expected<GridPoint> point) { outcome = std::move(point); });
    // Far beyond the request limit: a lookup that outlives it is a fault of its own.
    if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 10000))
        return Expected<GridPoint>::fail(QStringLiteral("test: the lookup never ended"));
    return *outcome;
}

} // namespace

class TestGridLookup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { MyHttpOverrides::install(std::make_unique<MyHttpOverrides>(inactivityLimit, requestLimit)); }
    void cleanupTestCase() { MyHttpOverrides::install(std::make_unique<MyHttpOverrides>()); }

    void address_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("address");
        const QString search = QStringLiteral("https://service.test/um/php/mgram_search.php");
        // Degrees are written with four decimals, padded or rounded: 54.0 becomes 54.0000 and
        // -33.86882 becomes -33.8688.
        QTest::newRow("the default place")
            << "https://service.test" << 54.7104 << 20.4522 << search + QStringLiteral("?NALL=54.7104&EALL=20.4522");
        QTest::newRow("south and west") << "https://service.test" << -33.86882 << -70.66934
                                        << search + QStringLiteral("?NALL=-33.8688&EALL=-70.6693");
        QTest::newRow("whole degrees") << "https://service.test" << 54.0 << 20.0
                                       << search + QStringLiteral("?NALL=54.0000&EALL=20.0000");
        // Rounded to four decimals this is zero, and it must not be sent as -0.0000.
        QTest::newRow("just south of the equator")
            << "https://service.test" << -0.00001 << 0.0 << search + QStringLiteral("?NALL=0.0000&EALL=0.0000");
        // The base's closing slash is not doubled before the path, and the port is kept.
        QTest::newRow("base with a port and a slash")
            << "http://127.0.0.1:8080/" << 54.0 << 20.0
            << QStringLiteral("http://127.0.0.1:8080/um/php/mgram_search.php?NALL=54.0000&EALL=20.0000");
    }

    void address()
    {
        QFETCH(QString, base);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, address);
        // A decimal comma in the user's language must not reach the address.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        // A failing QCOMPARE returns from the function at once; the guard puts the locale back
        // even then, so that later tests do not run with the Russian one.
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        QCOMPARE(GridLookup::address(QUrl(base), { latitude, longitude }).toString(), address);
    }

    void pointOf_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<int>("row"); // -1: no grid point
        QTest::addColumn<int>("col");
        QTest::newRow("the service's form")
            << QByteArray("./meteorogram_map_um.php?ntype=0u&row=339&col=241&lang=pl") << 339 << 241;
        QTest::newRow("more members after it")
            << QByteArray("./meteorogram_map_um.php?ntype=0u&row=339&col=241&lang=pl&fdate=2026121506") << 339 << 241;
        // The members are found by name, not by their order, and 0 is a valid row and col.
        QTest::newRow("column first, absolute address")
            << QByteArray("https://service.test/um/php/meteorogram_map_um.php?col=0&row=0") << 0 << 0;
        // Both count from 0, so the grid has 616 rows and 448 columns; the rows below with 616 and
        // 448 are just past it.
        QTest::newRow("the grid's last point") << QByteArray("./p.php?row=615&col=447") << 615 << 447;
        QTest::newRow("without row and col") << QByteArray("./meteorogram_map_um.php?ntype=0u&lang=pl") << -1 << -1;
        QTest::newRow("without col") << QByteArray("./p.php?row=339") << -1 << -1;
        QTest::newRow("row past the grid") << QByteArray("./p.php?row=616&col=241") << -1 << -1;
        QTest::newRow("col past the grid") << QByteArray("./p.php?row=339&col=448") << -1 << -1;
        QTest::newRow("negative row") << QByteArray("./p.php?row=-1&col=241") << -1 << -1;
        // Number parsers commonly accept a leading plus, but here only digits may stand in the
        // value.
        QTest::newRow("row with a sign") << QByteArray("./p.php?row=+339&col=241") << -1 << -1;
        QTest::newRow("non-numeric row") << QByteArray("./p.php?row=3x9&col=241") << -1 << -1;
        QTest::newRow("fractional col") << QByteArray("./p.php?row=339&col=241.5") << -1 << -1;
        QTest::newRow("empty row") << QByteArray("./p.php?row=&col=241") << -1 << -1;
        // The two bytes are the UTF-8 form of U+0663, an Arabic-Indic digit three: a digit to
        // Unicode, but not one of 0 to 9.
        QTest::newRow("non-ASCII digits") << QByteArray("./p.php?row=\xd9\xa3&col=241") << -1 << -1;
        // This is 2^32 + 339. Cut to 32 bits it would turn into the valid row 339, so an overflow
        // has to be noticed.
        QTest::newRow("past any int") << QByteArray("./p.php?row=4294967635&col=241") << -1 << -1;
        // With two rows there is no telling which is meant, so neither is taken.
        QTest::newRow("row given twice") << QByteArray("./p.php?row=339&row=340&col=241") << -1 << -1;
        QTest::newRow("empty Location") << QByteArray() << -1 << -1;
    }

    void pointOf()
    {
        QFETCH(QByteArray, location);
        QFETCH(int, row);
        QFETCH(int, col);
        const std::optional<GridPoint> point = GridLookup::pointOf(location);
        // The row column doubles as the flag: -1 expects no point, and col is then not looked at.
        QCOMPARE(point.has_value(), row >= 0);
        if (point) {
            QCOMPARE(point->row, row);
            QCOMPARE(point->col, col);
        }
    }

    // Each row one answer of the service: the grid point it names, or a failure of the kind a
    // caller tells apart, with its one line on the log. The Location is never followed.
    void find_data()
    {
        QTest::addColumn<StandInServer::Handler>("handler");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("kind"); // -1: found
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        using M = StandInResponse::Misbehaviour;
        // Stands in the kind column for success, where there is no Fault to compare.
        const int found = -1;
        const int unusable = int(Fault::Kind::Unusable);
        const QString noPoint = QStringLiteral("the search's Location names no grid point: ");
        QTest::newRow("301 naming the grid point")
            << service() << warsaw.latitude << warsaw.longitude << found << 0 << QString();
        // A real position, but outside the grid: the service still redirects, only without row and
        // col.
        QTest::newRow("301 without row and col, outside the grid")
            << service() << 40.42 << -3.70 << unusable << 0
            << noPoint + QStringLiteral("./meteorogram_map_um.php?ntype=0u&lang=pl");
        QTest::newRow("301 with a row outside the grid")
            << redirectingTo("./meteorogram_map_um.php?ntype=0u&row=616&col=241&lang=pl") << warsaw.latitude
            << warsaw.longitude << unusable << 0
            << noPoint + QStringLiteral("./meteorogram_map_um.php?ntype=0u&row=616&col=241&lang=pl");
        QTest::newRow("301 with a non-numeric row")
            << redirectingTo("./meteorogram_map_um.php?ntype=0u&row=x&col=241&lang=pl") << warsaw.latitude
            << warsaw.longitude << unusable << 0
            << noPoint + QStringLiteral("./meteorogram_map_um.php?ntype=0u&row=x&col=241&lang=pl");
        // What the log quotes of a Location is read as UTF-8 and cut short.
        const QByteArray map = "./meteorogram_map_um.php?ntype=0u&lang=";
        QTest::newRow("301 with a Location in UTF-8")
            << redirectingTo(map + QStringLiteral("пл").toUtf8()) << warsaw.latitude << warsaw.longitude << unusable
            << 0 << noPoint + QString::fromUtf8(map) + QStringLiteral("пл");
        // The byte 0xb3 cannot stand alone in UTF-8, so the log shows it as an escape instead of a
        // replacement character.
        QTest::newRow("301 with a Location not in UTF-8")
            << redirectingTo(map + "p\xb3") << warsaw.latitude << warsaw.longitude << unusable << 0
            << noPoint + QString::fromUtf8(map) + QStringLiteral("p\\xb3");
        const QByteArray huge = map + QByteArray(100'000, 'x');
        // The Location is 39 + 100,000 bytes long. The message quotes the first 200 and then gives
        // the full size, 100039, so a huge answer cannot flood the log.
        QTest::newRow("301 with a Location of 100 kB")
            << redirectingTo(huge) << warsaw.latitude << warsaw.longitude << unusable << 0
            << noPoint + QString::fromUtf8(huge.first(200)) + QStringLiteral("… (%1 bytes)").arg(huge.size());
        // A missing Location is treated like an empty one: nothing follows the colon in the
        // message.
        QTest::newRow("301 without a Location")
            << StandInServer::Handler([](const StandInRequest &) { return StandInResponse::status(301); })
            << warsaw.latitude << warsaw.longitude << unusable << 0 << noPoint;
        // Any status but the redirect is a failure of its own kind, which also carries the number
        // for the caller.
        QTest::newRow("200") << service(M::OkInsteadOfRedirect) << warsaw.latitude << warsaw.longitude
                             << int(Fault::Kind::Status) << 200
                             << QStringLiteral("the search answered with status 200");
        QTest::newRow("404") << service(M::NotFound) << warsaw.latitude << warsaw.longitude << int(Fault::Kind::Status)
                             << 404 << QStringLiteral("the search answered with status 404");
        QTest::newRow("silent") << service(M::Silent) << warsaw.latitude << warsaw.longitude << int(Fault::Kind::Silent)
                                << 0 << QStringLiteral("the server did not answer for 0.5 s");
    }

    void find()
    {
        QFETCH(StandInServer::Handler, handler);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QString, error);
        StandInServer server;
        QVERIFY(server.listen());
        server.setHandler(handler);
        const GeoPosition position { latitude, longitude };
        // The server's port is known only after listen(), so the expected address is worked out
        // here and not in the table.
        const QUrl address = GridLookup::address(QUrl(server.baseUrl()), position);
        LogCapture log;

        const Expected<GridPoint> point = lookUp(server.baseUrl(), position);
        // Exactly one request: had the Location been followed, the server would have counted a
        // second.
        QCOMPARE(server.requests().size(), 1);
        // A request line holds just the path and the query, so the scheme and the host are taken
        // off before comparing.
        QCOMPARE(server.requests().first().target, address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
        // A lookup logs its address first; success adds nothing, and a failure adds one line with
        // the same text as the error.
        QStringList lines { QStringLiteral("-> findGridPoint(search):  ") + address.toString() };
        if (kind == -1) {
            QVERIFY2(point.isOk(), qPrintable(point.error()));
            // The row does not spell out the expected point. It is computed by the projection,
            // with which the service's answer for this position has to agree.
            const std::optional<GridPoint> estimate = GridProjection::estimate(position);
            QVERIFY(estimate.has_value());
            QCOMPARE(point.value().row, estimate->row);
            QCOMPARE(point.value().col, estimate->col);
        } else {
            QVERIFY(!point.isOk());
            QCOMPARE(point.error(), error);
            QCOMPARE(int(point.fault().kind), kind);
            QCOMPARE(point.fault().status, status);
            lines.append(QStringLiteral("<!> The grid point was not found: ") + error);
        }
        QCOMPARE(log.lines(), lines);
    }

    // Nothing is sent for a position that is not on Earth.
    void noPositionOnEarth()
    {
        StandInServer server;
        QVERIFY(server.listen());
        server.setHandler(service());
        LogCapture log;
        // A NaN makes every range comparison false, so a check written as «too small or too large»
        // would let it pass.
        const Expected<GridPoint> point = lookUp(server.baseUrl(), { std::numeric_limits<double>::quiet_NaN(), 20.0 });
        QVERIFY(!point.isOk());
        QCOMPARE(point.error(), QStringLiteral("nan, 20 is no position on Earth"));
        // The line with the address is absent: the position is refused before a request is even
        // announced.
        QCOMPARE(log.lines(),
            QStringList { QStringLiteral("<!> The grid point was not found: nan, 20 is no position on Earth") });
        QVERIFY(server.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGridLookup)
#include "tst_gridlookup.moc"
