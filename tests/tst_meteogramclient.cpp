#include "fakeclock.h"
#include "forecastload.h"
#include "forecaststate.h"
#include "logcapture.h"
#include "meteogramclient.h"
#include "pictures.h"
#include "settings.h"
#include "standingate.h"
#include "standinserver.h"
#include "testtls.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTest>

namespace {

// The four values joined make the run stamp 2026121506. The script element is the very first thing
// in the body, which the reading of the variables depends on; tests that put something before it
// get an empty stamp.
const QByteArray goodPage = "<script language='javascript'>var UM_SYYYY=\"2026\";var UM_SMM=\"12\";"
                            "var UM_SDD=\"15\";var UM_SST=\"06\";</script><html>...</html>";

// A picture whose header band (the top 120 rows) is red and whose chart is blue.
QImage meteogram(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The painter is a temporary, so it has finished with the image by the end of this statement,
    // before the image is returned.
    QPainter(&image).fillRect(0, 0, width, std::min(120, height), Qt::red);
    return image;
}

QImage shown(const Expected<Forecast> &outcome)
{
    // A failed load gives a null image, which has no size and equals no real picture.
    return outcome.isOk() ? QImage::fromData(outcome.value().image.png()) : QImage();
}

} // namespace

class TestMeteogramClient : public QObject {
    Q_OBJECT

private:
    // What the stand-in answers; the tests change it between loads.
    StandInResponse m_page;
    StandInResponse m_picture;
    StandInServer m_server;
    QString m_serviceUrl;
    FakeClock m_clock;
    // Declared before the client, and so destroyed after it: the client works on this state, not
    // on a copy, which is why a test can change the place or the template after the client is
    // made.
    std::unique_ptr<ForecastState> m_state;
    std::unique_ptr<MeteogramClient> m_client;

    // Turns the callback into a return value by running the event loop until the outcome arrives.
    // After 10 seconds it gives up with a failure whose text begins with "test:", so that it
    // cannot be taken for the client's own. The caller is a local object and the load ends with
    // it, so a late answer cannot write to the outcome once this function has returned.
    Expected<Forecast> load()
    {
        std::optional<Expected<Forecast>> outcome;
        QObject caller;
        m_client->_getPage(&caller, [&](Expected<Forecast> result) { outcome = std::move(result); });
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 10000))
            return Expected<Forecast>::fail(QStringLiteral("test: the load never ended"));
        return *outcome;
    }

    QList<QUrl> requestsTo(const QString &path) const
    {
        QList<QUrl> urls;
        for (const StandInRequest &request : m_server.requests()) {
            // The query is left out of the comparison, so requests for different places count
            // together.
            if (request.url().path() == path)
                urls.append(request.url());
        }
        return urls;
    }

    int pictureRequests() const { return requestsTo(QStringLiteral("/um/metco/mgram_pict.php")).size(); }

    // The picture that a good load showed.
    QImage givenAGoodLoad()
    {
        const Expected<Forecast> outcome = load();
        // Forgets this load's requests, so that a test counts from zero afterwards. The client
        // keeps its memory of the picture, which is the point of calling this.
        m_server.clearRequests();
        return shown(outcome);
    }

    // A load of the current place that is not started: its picture address as it would make it.
    QString pictureAddress()
    {
        // Made without an owner, so the pointer here has to delete it. Nothing is asked of the
        // server.
        const std::unique_ptr<ForecastLoad> load(m_client->makeLoad(nullptr));
        return load->_makeURL();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        // The handler copies no answer: it reads the members when a request comes, so assigning to
        // them is enough to change what is served. It stays in place for the whole run, and a test
        // that swaps it has to put it back.
        m_server.setHandler([this](const StandInRequest &request) {
            return request.url().path() == QLatin1String("/um/php/meteorogram_map_um.php") ? m_page : m_picture;
        });
        m_serviceUrl = m_server.baseUrl();
    }

    // Qt Test calls this before each test and each data row, so a row starts with good answers, no
    // recorded requests and a client that remembers no picture. The clock is not set back: a test
    // that depends on the time sets it itself.
    void init()
    {
        m_page = StandInResponse::ok("text/html; charset=utf-8", goodPage);
        m_picture = StandInResponse::ok("image/png", encodePicture(meteogram(540, 700)));
        m_server.clearRequests();
        Settings settings = Settings::builtIn();
        settings.serviceUrl = m_serviceUrl;
        m_state = std::make_unique<ForecastState>(settings.pictureUrlTemplate());
        m_client = std::make_unique<MeteogramClient>(*m_state, m_serviceUrl, m_clock);
    }

    void aLoadAsksForThePageThenThePicture()
    {
        LogCapture log;
        m_clock.setMillis(1'765'800'123'456);
        const auto outcome = load();
        QVERIFY2(outcome.isOk(), qPrintable(outcome.error()));
        QCOMPARE(shown(outcome).size(), QSize(540, 700));

        const QString page
            = m_server.baseUrl() + QStringLiteral("/um/php/meteorogram_map_um.php?ntype=0u&row=339&col=241&lang=en");
        const QString picture = m_server.baseUrl()
            + QStringLiteral(
                "/um/metco/mgram_pict.php?ntype=0u&fdate=2026121506&row=339&col=241&lang=en&dummy=1765800123");
        // The whole log is compared, so a load that goes well writes these three lines, in this
        // order, and nothing else.
        QCOMPARE(log.lines(),
            QStringList({
                QStringLiteral("-> getPage(mainpage):  ") + page,
                QStringLiteral("-> getImage(forecast):  ") + picture,
                QStringLiteral("-> Image size: 540x700"),
            }));
        QCOMPARE(m_server.requests().size(), 2);
        // The server sees just the path and the query, so scheme and host are taken off the logged
        // address before comparing. This ties the log to what was really sent.
        QCOMPARE(m_server.requests().at(0).target, QUrl(page).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
        QCOMPARE(m_server.requests().at(1).target, QUrl(picture).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
        QCOMPARE(m_client->latest().runStamp, QStringLiteral("2026121506"));
        QCOMPARE(m_client->latest().cacheBuster, QStringLiteral("1765800123"));
        QCOMPARE(m_client->latest().pictureSize.width(), 540);
        QCOMPARE(m_client->latest().pictureSize.height(), 700);
        // The load's own values come with its picture.
        QCOMPARE(outcome.value().runStamp, QStringLiteral("2026121506"));
        QCOMPARE(outcome.value().cacheBuster, QStringLiteral("1765800123"));
        QCOMPARE(outcome.value().pictureSize, QSize(540, 700));
        // The load's time keeps its milliseconds, while the cache buster made from the same clock
        // is in whole seconds: 1'765'800'123'456 gives 1765800123.
        QCOMPARE(m_client->latest().lastLoadMs, 1'765'800'123'456);
    }

    void theCacheBusterFollowsTheClock()
    {
        // Milliseconds are dropped, not rounded: 1'000'999 and 1'000'001 both give 1000, and the
        // next value comes at 1'001'000. Loads within one second therefore share an address.
        m_clock.setMillis(1'000'999);
        QCOMPARE(pictureAddress().section(QLatin1String("dummy="), 1), QStringLiteral("1000"));
        m_clock.setMillis(1'000'001);
        QCOMPARE(pictureAddress().section(QLatin1String("dummy="), 1), QStringLiteral("1000"));
        m_clock.setMillis(1'001'000);
        QCOMPARE(pictureAddress().section(QLatin1String("dummy="), 1), QStringLiteral("1001"));
    }

    void aTemplateIsFilledAsItStands()
    {
        // A placeholder is filled wherever it occurs, here %row% twice, and a name that is not
        // known stays in the address as it is. A template without the run stamp or the cache
        // buster gets neither added.
        m_state->setPictureUrlTemplate(QStringLiteral("https://mirror.example/%row%/%col%/%row%.png?x=%unknown%"));
        m_state->setPlace({ m_state->cityName(), { 342, 241 } });
        QCOMPARE(pictureAddress(), QStringLiteral("https://mirror.example/342/241/342.png?x=%unknown%"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("afterAGoodLoad");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("pictureRequests");
        QTest::addColumn<QString>("stamp");

        // A bad status is treated alike in both rounds, but the result differs: with an earlier
        // picture to show again the load succeeds, without one it fails. That is why `after` fills
        // both the second and the third column.
        for (const bool after : { false, true }) {
            const QString when = after ? QStringLiteral(" after a good load") : QStringLiteral(" on the first load");
            // A bad page status ends the load before the picture is asked for, so the stamp stays
            // as it was: empty at first, the earlier run's after a good load. Even 204, a success
            // code in HTTP, is not accepted as a page.
            for (const int status : { 204, 304, 404, 500 })
                QTest::addRow("page %d%s", status, qPrintable(when)) << QStringLiteral("page %1").arg(
                    status) << after << after << 0 << (after ? QStringLiteral("2026121506") : QString());
            // The page was read before the picture was refused, so the stamp is known even on a
            // first load.
            QTest::addRow("picture 404%s", qPrintable(when))
                << QStringLiteral("picture 404") << after << after << 1 << QStringLiteral("2026121506");
        }
        // A page whose variables cannot be read does not stop the load: the picture is asked for
        // with what was found, which may be nothing.
        QTest::newRow("page without the script element")
            << QStringLiteral("no script") << false << true << 1 << QString();
        // Each variable is read on its own, so the missing one leaves a gap at its place: 2026, 12
        // and 15 without the hour.
        QTest::newRow("page without UM_SST")
            << QStringLiteral("no UM_SST") << false << true << 1 << QStringLiteral("20261215");
        QTest::newRow("page with a byte-order mark") << QStringLiteral("bom") << false << true << 1 << QString();
        // The page is declared as UTF-8 and gets two bytes that are not, FF and FE. Unlike missing
        // variables, text that does not decode ends the load without a picture request.
        QTest::newRow("page in a charset it does not decode in")
            << QStringLiteral("bad charset") << false << false << 0 << QString();
        QTest::newRow("page Content-Type that does not parse")
            << QStringLiteral("bad content type") << false << false << 0 << QString();
        // An answer with status 200 that is not a picture is an error even after a good load: the
        // earlier picture is shown again for a bad status, not for bad contents.
        QTest::newRow("HTML as the picture")
            << QStringLiteral("html picture") << true << false << 1 << QStringLiteral("2026121506");
        // The label itself is not held against a picture that decodes, but having no Content-Type
        // at all, as in the next row, is a failure.
        QTest::newRow("PNG labelled as HTML")
            << QStringLiteral("mislabelled") << false << true << 1 << QStringLiteral("2026121506");
        QTest::newRow("picture without Content-Type")
            << QStringLiteral("no content type") << false << false << 1 << QStringLiteral("2026121506");
        QTest::newRow("picture cut off") << QStringLiteral("cut") << false << false << 1
                                         << QStringLiteral("2026121506");
        QTest::newRow("picture after 5 redirects")
            << QStringLiteral("5 redirects") << false << true << 6 << QStringLiteral("2026121506");
        // The count is 6 here too: the first request and five redirects followed make 6, and the
        // sixth redirect is not followed.
        QTest::newRow("picture after 6 redirects")
            << QStringLiteral("6 redirects") << false << false << 6 << QStringLiteral("2026121506");
    }

    void failures()
    {
        QFETCH(QString, situation);
        QFETCH(bool, afterAGoodLoad);
        QFETCH(bool, succeeds);
        QFETCH(int, pictureRequests);
        QFETCH(QString, stamp);

        const QImage before = afterAGoodLoad ? givenAGoodLoad() : QImage();
        LogCapture log;

        // The number after "page " is the status to answer with: "page 404" gives 404. The other
        // situations are matched by their whole text and change one part of the good answers from
        // init().
        if (situation.startsWith(QLatin1String("page ")))
            m_page = StandInResponse::status(situation.mid(5).toInt());
        else if (situation == QLatin1String("picture 404"))
            m_picture = StandInResponse::status(404);
        else if (situation == QLatin1String("no script"))
            m_page.body = "<html><body>" + goodPage + "</body></html>";
        else if (situation == QLatin1String("no UM_SST"))
            m_page.body = QByteArray(goodPage).replace("UM_SST", "UM_XXX");
        else if (situation == QLatin1String("bom"))
            m_page.body = "\xef\xbb\xbf" + goodPage;
        else if (situation == QLatin1String("bad charset"))
            m_page.body = goodPage + "\xff\xfe";
        else if (situation == QLatin1String("bad content type"))
            m_page.headers = { { "Content-Type", "text/html; charset" } };
        else if (situation == QLatin1String("html picture"))
            m_picture = StandInResponse::ok("image/png", "<html><body>Service unavailable</body></html>");
        else if (situation == QLatin1String("mislabelled"))
            m_picture.headers = { { "Content-Type", "text/html" } };
        else if (situation == QLatin1String("no content type"))
            m_picture.headers.clear();
        else if (situation == QLatin1String("cut"))
            m_picture.cutAfter = 300;
        if (situation.endsWith(QLatin1String("redirects"))) {
            const int hops = situation.section(QLatin1Char(' '), 0, 0).toInt();
            // Copied into the handler, so that the last hop serves this picture whatever the
            // member holds by then.
            const StandInResponse image = m_picture;
            m_server.setHandler([this, image, hops](const StandInRequest &request) {
                const QUrl url = request.url();
                if (url.path() == QLatin1String("/um/php/meteorogram_map_um.php"))
                    return m_page;
                // The picture address is hop 0 and /hop/3 is hop 3. With 5 redirects, hops 0 to 4
                // send the client on and hop 5 serves the picture, which makes 6 requests.
                const int hop = url.path() == QLatin1String("/um/metco/mgram_pict.php")
                    ? 0
                    : url.path().section(QLatin1Char('/'), -1).toInt();
                return hop < hops ? StandInResponse::redirect("/hop/" + QByteArray::number(hop + 1)) : image;
            });
        }

        const auto outcome = load();
        // Put back before the checks, because a failed check leaves the function at once and
        // init() does not set the handler: the next rows would otherwise be served by the
        // redirecting one.
        m_server.setHandler([this](const StandInRequest &request) {
            return request.url().path() == QLatin1String("/um/php/meteorogram_map_um.php") ? m_page : m_picture;
        });
        // A page that is not the page is told in the log, whatever shows then.
        const QString pageStatus = situation.startsWith(QLatin1String("page "))
            ? QStringLiteral("<!> The page answered with status ") + situation.mid(5)
            : QString();
        QCOMPARE(log.linesStartingWith(QStringLiteral("<!> The page answered")),
            pageStatus.isEmpty() ? QStringList() : QStringList { pageStatus });
        QCOMPARE(outcome.isOk(), succeeds);
        QCOMPARE(m_server.requests().size() - 1, pictureRequests); // after the one page request
        QCOMPARE(m_client->latest().runStamp, stamp);
        if (succeeds && afterAGoodLoad)
            QCOMPARE(shown(outcome), before); // the previous forecast, shown again
        // The good load before this one had set 540x700. A picture that does not decode clears the
        // size instead of leaving the old one standing.
        if (situation == QLatin1String("html picture")) {
            QCOMPARE(m_client->latest().pictureSize.width(), 0);
            QCOMPARE(m_client->latest().pictureSize.height(), 0);
        }
    }

    void aFailedPageRequestIsLoggedAndChangesNothing_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("refused connection") << false;
        QTest::newRow("untrusted certificate") << true;
    }

    void aFailedPageRequestIsLoggedAndChangesNothing()
    {
        QFETCH(bool, tls);
        StandInServer other;
        QVERIFY(tls ? other.listenTls(TestTls::untrustedCert(), TestTls::untrustedKey()) : other.listen());
        other.setHandler([](const StandInRequest &) { return StandInResponse::ok("text/html", goodPage); });
        // Listening first and then closing gives an address with a real port where nobody answers,
        // so the connection is refused.
        if (!tls)
            other.close();
        MeteogramClient client(*m_state, other.baseUrl(), m_clock);
        m_client.reset();

        LogCapture log;
        std::optional<Expected<Forecast>> outcome;
        QObject caller;
        // load() works with the client from init(), so the callback is written out again here for
        // a client that talks to the other server.
        client._getPage(&caller, [&](Expected<Forecast> result) { outcome = std::move(result); });
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!outcome->isOk());
        QCOMPARE(log.linesStartingWith(QStringLiteral("<!> Error during HTTP request: ")).size(), 1);
        // A fresh client has empty texts and zero here, so these checks show that a page request
        // without an answer records nothing, not even the time of the load.
        QCOMPARE(client.latest().runStamp, QString());
        QCOMPARE(client.latest().cacheBuster, QString());
        QCOMPARE(client.latest().lastLoadMs, 0);
    }

    void theHeaderBandIsCroppedOnce()
    {
        m_state->removeHeaderBand();
        const auto first = load();
        // The band is 120 rows high, so 700 - 120 = 580 remain, and the top left pixel is now the
        // chart's blue instead of the band's red.
        QCOMPARE(shown(first).size(), QSize(540, 580));
        QCOMPARE(m_client->latest().pictureSize.height(), 700); // before the crop
        QCOMPARE(shown(first).pixelColor(0, 0), QColor(Qt::blue));

        // Held on after a picture answer other than 200: the band is gone already.
        m_picture = StandInResponse::status(404);
        const auto held = load();
        // Had the band been taken off again, 460 rows would be left. The size below is the
        // picture's as the load got it, before any crop: 700 from the server, 580 when held on.
        QCOMPARE(shown(held).size(), QSize(540, 580));
        QCOMPARE(m_client->latest().pictureSize.height(), 580);
    }

    void aPictureHeldOnFromBeforeTheRemovalLosesItsBand()
    {
        givenAGoodLoad();
        m_state->removeHeaderBand();
        m_picture = StandInResponse::status(404);
        // The picture was kept at 700 rows, so the crop has to follow the setting at the time it
        // is shown again, not the one at the time it was fetched.
        QCOMPARE(shown(load()).size(), QSize(540, 580));
    }

    // The template can come from outside: it never reaches a local file, and never lowers the
    // service's https to http. A template with a line break logs it escaped.
    void pictureAddressesThatAreRefused_data()
    {
        QTest::addColumn<bool>("secureService");
        QTest::addColumn<QString>("pictureTemplate");
        QTest::addColumn<QString>("logged");
        // The logged addresses have 339 in place of %row%: the check is made on the filled
        // address, just before it would be used, and not on the template.
        QTest::newRow("a local file") << false << QStringLiteral("file:///etc/passwd?%row%")
                                      << QStringLiteral("<!> the picture address is not an http or https address: "
                                                        "file:///etc/passwd?339");
        QTest::newRow("https lowered to http")
            << true << QStringLiteral("http://mirror.example/p.php?row=%row%&col=%col%")
            << QStringLiteral("<!> the picture address lowers the service's https to http: "
                              "http://mirror.example/p.php?row=339&col=241");
        QTest::newRow("a forged log line") << false << QStringLiteral("data:x\n[2026-12-15] -> Mask: forged")
                                           << QStringLiteral("<!> the picture address is not an http or https "
                                                             "address: data:x\\n[2026-12-15] -> Mask: forged");
    }

    void pictureAddressesThatAreRefused()
    {
        QFETCH(bool, secureService);
        QFETCH(QString, pictureTemplate);
        QFETCH(QString, logged);
        TestTls::trustTestCa();
        StandInServer service;
        QVERIFY(secureService ? service.listenTls(TestTls::serverCert(), TestTls::serverKey()) : service.listen());
        service.setHandler([](const StandInRequest &) { return StandInResponse::ok("text/html", goodPage); });
        MeteogramClient client(*m_state, service.baseUrl(), m_clock);
        // Set after the client is made, which is enough since the template is read from the shared
        // state when a load makes its address.
        m_state->setPictureUrlTemplate(pictureTemplate);

        LogCapture log;
        std::optional<Expected<Forecast>> outcome;
        QObject caller;
        client._getPage(&caller, [&](Expected<Forecast> result) { outcome = std::move(result); });
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!outcome->isOk());
        // The refusal comes after the page has answered but before anything is sent for the
        // picture. The single "<!>" line below is the whole complaint.
        QCOMPARE(service.requests().size(), 1); // the page alone
        QCOMPARE(log.linesStartingWith(QStringLiteral("<!>")), QStringList { logged });
    }

    // Over https the picture's connection is opened, and its handshake done, while the page's
    // answer is awaited, whether the load asks for its page or takes the one asked at start; no
    // connection carries more than one request.
    void thePicturesConnectionIsReadyBeforeThePageAnswers_data()
    {
        QTest::addColumn<bool>("askedAhead");
        QTest::newRow("the load's own page") << false;
        QTest::newRow("the page asked at start") << true;
    }

    void thePicturesConnectionIsReadyBeforeThePageAnswers()
    {
        QFETCH(bool, askedAhead);
        TestTls::trustTestCa();
        StandInServer service;
        QVERIFY(service.listenTls(TestTls::serverCert(), TestTls::serverKey()));
        StandInGate pageAnswers;
        // With the gate shut the page's answer is held back, so whatever the server sees until
        // open() was done by the client while it waited.
        m_page.heldBy = &pageAnswers;
        service.setHandler([this](const StandInRequest &request) {
            return request.url().path() == QLatin1String("/um/php/meteorogram_map_um.php") ? m_page : m_picture;
        });
        Settings settings = Settings::builtIn();
        settings.serviceUrl = service.baseUrl();
        // The template has to name this TLS server as well; the one from init() would send the
        // picture request to the plain server shared by the other tests.
        m_state->setPictureUrlTemplate(settings.pictureUrlTemplate());
        MeteogramClient client(*m_state, service.baseUrl(), m_clock);
        if (askedAhead)
            client.askPageAhead(m_state->place());

        std::optional<Expected<Forecast>> outcome;
        QObject caller;
        client._getPage(&caller, [&](Expected<Forecast> result) { outcome = std::move(result); });
        // The page's connection and the picture's, both through their handshakes.
        QTRY_COMPARE(service.connectionCount(), 2);
        // Two connections but one request: the second connection is open and idle, waiting for the
        // picture's address.
        QCOMPARE(service.requests().size(), 1);
        pageAnswers.open();
        QTRY_VERIFY(outcome.has_value());
        QVERIFY2(outcome->isOk(), qPrintable(outcome->error()));
        const QList<StandInRequest> requests = service.requests();
        QCOMPARE(requests.size(), 2);
        // The picture came over one of the two connections already open, and not over the page's.
        // The total is still 2 at the end, so no third one was opened for it.
        QVERIFY(requests.at(1).connection <= 2);
        QVERIFY(requests.at(1).connection != requests.at(0).connection);
        QCOMPARE(service.connectionCount(), 2);
    }

    // The page asked for at start-up, and the picture that it names, serve the first load of its
    // place, which logs and goes on as any load; a load of another place asks for its own page and
    // picture (the ahead ones are asked for and dropped), and every later load for its own.
    void aPageAskedAheadServesTheFirstLoadOfItsPlace_data()
    {
        QTest::addColumn<int>("aheadRow");
        QTest::addColumn<int>("aheadCol");
        QTest::addColumn<int>("firstLoadRequests");
        // The last column is how many requests of each kind the first load adds to the ones made
        // ahead: none when row and column both match, otherwise one page and one picture.
        QTest::newRow("the same place") << 339 << 241 << 0;
        QTest::newRow("another place") << 340 << 241 << 1;
        QTest::newRow("same row, another column") << 339 << 242 << 1;
    }

    void aPageAskedAheadServesTheFirstLoadOfItsPlace()
    {
        QFETCH(int, aheadRow);
        QFETCH(int, aheadCol);
        QFETCH(int, firstLoadRequests);
        const QString page = QStringLiteral("/um/php/meteorogram_map_um.php");
        const QString picture = QStringLiteral("/um/metco/mgram_pict.php");
        m_client->askPageAhead({ QStringLiteral("Калининград"), { aheadRow, aheadCol } });
        // The picture is asked for once the page has answered, before any load.
        QTRY_COMPARE(pictureRequests(), 1);
        QCOMPARE(requestsTo(page).size(), 1);

        LogCapture log;
        const Expected<Forecast> first = load();
        QVERIFY2(first.isOk(), qPrintable(first.error()));
        QCOMPARE(requestsTo(page).size(), 1 + firstLoadRequests);
        // The current place is 339, 241 in each row of the table, so the last page request has to
        // be for it, whether it was made ahead or by the load.
        QCOMPARE(requestsTo(page).constLast().query(), QStringLiteral("ntype=0u&row=339&col=241&lang=en"));
        QCOMPARE(pictureRequests(), 1 + firstLoadRequests);
        QVERIFY(requestsTo(picture).constLast().query().contains(QLatin1String("&row=339&col=241&")));
        // Requests made ahead happened before the capture began; the load still logs the page and
        // the picture once each, also when it takes over answers that are already there.
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> getPage(")).size(), 1);
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> getImage(")),
            QStringList(QStringLiteral("-> getImage(forecast):  ") + m_server.baseUrl() + picture + QLatin1Char('?')
                + requestsTo(picture).constLast().query()));

        // What was asked ahead serves one load. The second one asks afresh: with the same place
        // that makes 2 pages in all, with another place 3.
        QVERIFY(load().isOk());
        QCOMPARE(requestsTo(page).size(), 2 + firstLoadRequests);
        QCOMPARE(pictureRequests(), 2 + firstLoadRequests);
    }

    // The picture asked for ahead is the load's when its address is the one that the load would
    // make but for the second in it: the load then keeps the ahead address's cache buster. Once
    // the template has changed, the load asks for the picture at its own address.
    void aPictureAskedAheadIsTakenAtTheAddressTheLoadWouldMake_data()
    {
        QTest::addColumn<QString>("addedToTemplate");
        QTest::addColumn<QString>("cacheBuster");
        QTest::addColumn<int>("pictureRequests");
        // With the template unchanged the load would make the same address but for 1765800130 in
        // place of 1765800123, so it takes the picture asked for ahead and there is 1 request. The
        // added parameter makes the address differ in more than the second, so a 2nd request goes
        // out with the new time.
        QTest::newRow("a later second") << QString() << QStringLiteral("1765800123") << 1;
        QTest::newRow("another template") << QStringLiteral("&mirror=1") << QStringLiteral("1765800130") << 2;
    }

    void aPictureAskedAheadIsTakenAtTheAddressTheLoadWouldMake()
    {
        QFETCH(QString, addedToTemplate);
        QFETCH(QString, cacheBuster);
        QFETCH(int, pictureRequests);
        m_clock.setMillis(1'765'800'123'456);
        m_client->askPageAhead(m_state->place());
        // `this->` is needed because the fetched column of the same name hides the method. Waiting
        // here makes sure that the ahead address is made before the clock moves on.
        QTRY_COMPARE(this->pictureRequests(), 1);
        m_clock.setMillis(1'765'800'130'000);
        m_state->setPictureUrlTemplate(m_state->pictureUrlTemplate() + addedToTemplate);

        const Expected<Forecast> outcome = load();
        QVERIFY2(outcome.isOk(), qPrintable(outcome.error()));
        QCOMPARE(outcome.value().cacheBuster, cacheBuster);
        QCOMPARE(m_client->latest().cacheBuster, cacheBuster);
        QCOMPARE(this->pictureRequests(), pictureRequests);
        // The template ends in the cache buster, so the added text comes right behind it.
        QVERIFY(requestsTo(QStringLiteral("/um/metco/mgram_pict.php"))
                    .constLast()
                    .query()
                    .endsWith(QStringLiteral("&dummy=") + cacheBuster + addedToTemplate));
    }

    // A load is its owner's: when the owner goes first, the load ends there, asking for nothing
    // more and telling nobody.
    void aLoadEndsWithItsOwner()
    {
        m_page.delayMs = 200;
        bool called = false;
        {
            // The owner goes out of scope at the closing brace, before the event loop has run
            // again, so its load is cut off while the page is still awaited.
            QObject owner;
            m_client->_getPage(&owner, [&](Expected<Forecast>) { called = true; });
        }
        m_page.delayMs = 0;
        QVERIFY(load().isOk());
        QVERIFY(!called);
        // The one picture request belongs to the second load; the first never got as far as
        // asking.
        QCOMPARE(pictureRequests(), 1);
    }

    // Each load starts from the picture of its own place's latest load: after an error status a
    // place shows its own earlier picture again, never another place's.
    void anErrorStatusShowsThePlacesOwnPictureOnly_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("succeeds");
        // The picture is the grid point's, whatever name the place goes by.
        QTest::newRow("the same point by another name") << 339 << 241 << true;
        QTest::newRow("another row") << 342 << 241 << false;
        QTest::newRow("same row, another column") << 339 << 242 << false;
        QTest::newRow("row and column swapped") << 241 << 339 << false;
    }

    void anErrorStatusShowsThePlacesOwnPictureOnly()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, succeeds);
        const QImage before = givenAGoodLoad();
        const City place { QStringLiteral("Гусев"), { row, col } };
        m_state->setPlace(place);
        m_page = StandInResponse::status(404);
        const auto outcome = load();
        QCOMPARE(outcome.isOk(), succeeds);
        if (succeeds) {
            // The picture is the earlier one, but the outcome carries the place as it is named
            // now, so a new name for the same grid point is not replaced by the old one.
            QCOMPARE(shown(outcome), before);
            QCOMPARE(outcome.value().place, place);
        }
    }

    void pageVariables_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("value");
        const QString tag = QStringLiteral("<script language='javascript'>");
        // The value is read when the script tag opens the body and the name is followed directly
        // by = and ASCII digits in double quotes. The tag may be in capitals, the name may not,
        // and anything that does not fit gives an empty text.
        QTest::newRow("digits") << tag + QStringLiteral(R"(var UM_SMM="12";)") << QStringLiteral("12");
        QTest::newRow("tag in capitals") << QStringLiteral(R"(<SCRIPT LANGUAGE='JAVASCRIPT'>UM_SMM="07")")
                                         << QStringLiteral("07");
        QTest::newRow("empty quotes") << tag + QStringLiteral(R"(UM_SMM="")") << QString();
        QTest::newRow("space before =") << tag + QStringLiteral(R"(UM_SMM ="12")") << QString();
        QTest::newRow("space after =") << tag + QStringLiteral(R"(UM_SMM= "12")") << QString();
        QTest::newRow("name in lower case") << tag + QStringLiteral(R"(um_smm="12")") << QString();
        // The name is found wherever its letters stand, even at the end of a longer one.
        QTest::newRow("tail of a longer name") << tag + QStringLiteral(R"(XUM_SMM="05")") << QStringLiteral("05");
        // The search does not stop at the first place where the name occurs: "1a" is not all
        // digits, so it goes on to the next assignment and finds 11.
        QTest::newRow("letters skipped, later match")
            << tag + QStringLiteral(R"(UM_SMM="1a";UM_SMM="11")") << QStringLiteral("11");
        QTest::newRow("spaced, then a match")
            << tag + QStringLiteral(R"(UM_SMM = "1";UM_SMM="03")") << QStringLiteral("03");
        QTest::newRow("single quotes") << tag + QStringLiteral("UM_SMM='12'") << QString();
        // These are Arabic-Indic digits, which count as digits in Unicode but not here.
        QTest::newRow("other digits than ASCII") << tag + QStringLiteral("UM_SMM=\"\u0661\u0662\"") << QString();
        QTest::newRow("no tag") << QStringLiteral(R"(<html>UM_SMM="12")") << QString();
        // Even one line break or a byte-order mark in front means that the body no longer starts
        // with the tag, so nothing is read. This is why the page with such a mark loads with an
        // empty stamp in failures().
        QTest::newRow("blank line first") << QStringLiteral("\n") + tag + QStringLiteral(R"(UM_SMM="12")") << QString();
        QTest::newRow("byte-order mark first")
            << QStringLiteral("\ufeff") + tag + QStringLiteral(R"(UM_SMM="12")") << QString();
        QTest::newRow("empty body") << QString() << QString();
    }

    void pageVariables()
    {
        QFETCH(QString, body);
        QFETCH(QString, value);
        QCOMPARE(MeteogramClient::_getMeteoJSVarS(body, QStringLiteral("UM_SMM")), value);
    }
};

QTEST_MAIN(TestMeteogramClient)
#include "tst_meteogramclient.moc"
