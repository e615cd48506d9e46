// The whole application, offscreen, against servers that fail or answer badly: every load ends in
// a shown outcome (or stays pending when the server never answers), and nothing crashes.
#include "forecastview.h"
#include "logcapture.h"
#include "meteogramstandin.h"
#include "myhomepagestate.h"
#include "myhttpoverrides.h"
#include "pictures.h"
#include "runningapp.h"
#include "testtls.h"

#include <QBuffer>
#include <QDataStream>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <zlib.h>

Q_DECLARE_METATYPE(StandInResponse)

namespace {

const QString pagePath = QStringLiteral("/um/php/meteorogram_map_um.php");
const QString picturePath = QStringLiteral("/um/metco/mgram_pict.php");
const QString httpError = QStringLiteral("<!> Error during HTTP request: ");
// What the message bar says of each kind of failure.
const QString unreachable = QStringLiteral("Нет связи с сервером прогноза");
const QString silent = QStringLiteral("Сервер прогноза не ответил вовремя");
const QString untrusted = QStringLiteral("Сертификат сервера прогноза не заслуживает доверия");
const QString notAChart = QStringLiteral("Сервер прогноза прислал не график");
const QString noRun = QStringLiteral("На странице прогноза не указан расчёт модели");
QString statusReason(int status)
{
    return QStringLiteral("Сервер прогноза ответил ошибкой %1").arg(status);
}

QByteArray page(const QString &hour)
{
    return QStringLiteral("<script language='javascript'>var UM_SYYYY=\"2026\";var UM_SMM=\"12\";"
                          "var UM_SDD=\"15\";var UM_SST=\"%1\";</script><html></html>")
        .arg(hour)
        .toLatin1();
}

QByteArray pictureOfHeight(int height)
{
    QImage image(540, height, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    return encodePicture(image);
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk;
    QDataStream out(&chunk, QIODevice::WriteOnly);
    out << quint32(data.size());
    const QByteArray body = type + data;
    out.writeRawData(body.constData(), int(body.size()));
    out << quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size())));
    return chunk;
}

// A well-formed PNG of a few hundred bytes that declares 30000 x 30000 RGB pixels: 3.6 GB once
// decoded. Its data is the first rows only; a reader that allocated first would already be lost.
QByteArray decompressionBomb()
{
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out << quint32(30000) << quint32(30000) << quint8(8) << quint8(2) << quint8(0) << quint8(0) << quint8(0);
    const QByteArray rows(4 * (1 + 3 * 30000), '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", qCompress(rows, 9).mid(4))
        + pngChunk("IEND", {});
}

QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / qsizetype(sizeof(quint32)));
    return bytes;
}

StandInResponse withDelay(StandInResponse response, int ms)
{
    response.delayMs = ms;
    return response;
}

} // namespace

class TestFaults : public QObject {
    Q_OBJECT

public:
    enum class Service { ClosedPort, ClosesAtOnce, UnknownHost, UntrustedCertificate };
    Q_ENUM(Service)

private:
    // What the stand-in answers to the page and to the picture.
    StandInResponse m_page;
    StandInResponse m_picture;
    std::unique_ptr<RunningApp> m_app;

    // Any other path is the picture's; the two loop paths send the request back to the page or
    // the picture, as two servers pointing at each other would.
    StandInServer::Handler routes()
    {
        return [this](const StandInRequest &request) {
            const QString path = request.url().path();
            if (path == pagePath)
                return m_page;
            if (path == QLatin1String("/page-loop"))
                return StandInResponse::redirect(pagePath.toLatin1());
            if (path == QLatin1String("/picture-loop"))
                return StandInResponse::redirect(picturePath.toLatin1());
            return m_picture;
        };
    }

    // The application with its service at `serviceUrl` and no update-info address, once its
    // first build has put up a forecast view (whose load has started).
    [[nodiscard]] bool start(const QString &serviceUrl)
    {
        Settings settings = m_app->settings();
        settings.serviceUrl = serviceUrl;
        settings.updateInfoUrl.clear();
        return m_app->launch(settings) && QTest::qWaitFor([this] { return home().forecast() != nullptr; });
    }

    MyHomePageState &home() { return m_app->home(); }
    StandInServer &server() { return m_app->server(); }

    ForecastView::Status shownStatus() { return m_app->shownStatus(); }

    [[nodiscard]] bool settles(int timeoutMs = 10000)
    {
        return QTest::qWaitFor([this] { return shownStatus() != ForecastView::Status::Loading; }, timeoutMs);
    }

    qsizetype requestsTo(const QString &path)
    {
        const QList<StandInRequest> requests = server().requests();
        return std::count_if(requests.cbegin(), requests.cend(),
            [&](const StandInRequest &request) { return request.url().path() == path; });
    }

    static qsizetype startedLoads(const LogCapture &log)
    {
        return log.linesStartingWith(QStringLiteral("-> getPage")).size();
    }

    // Short limits, so that silent and slow servers end their loads within a test (a byte a
    // second keeps a request alive past the first, not past the second).
    static void installShortLimits()
    {
        using namespace std::chrono_literals;
        MyHttpOverrides::install(std::make_unique<MyHttpOverrides>(1500ms, 3000ms));
    }

    QImage shownPicture()
    {
        return QImage::fromData(
            DisplayImage::find(home().forecast()->image().path().section(QLatin1Char('/'), -1)).png());
    }

private Q_SLOTS:
    void initTestCase() { installShortLimits(); }
    void cleanupTestCase() { MyHttpOverrides::install(std::make_unique<MyHttpOverrides>()); }

    void init()
    {
        m_page = StandInResponse::ok("text/html; charset=utf-8", page(QStringLiteral("06")));
        m_picture = StandInResponse::ok("image/png", pictureOfHeight(700));
        m_app = std::make_unique<RunningApp>();
        server().setHandler(routes());
    }

    void cleanup() { m_app.reset(); }

    // Hostile servers through the whole application: each load ends with the error icon and one
    // clear line within the limits, and the next good load shows the chart.
    void hostileServers_data()
    {
        using M = StandInResponse::Misbehaviour;
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("picture");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reason");
        const int none = -1;
        const QString unanswered = httpError + QStringLiteral("the server did not answer for 1.5 s");
        const QString picture = QStringLiteral("<!> The picture could not be loaded: ");
        const QString tooLarge = picture + QStringLiteral("the answer is larger than 4194304 bytes");
        QTest::newRow("silent after accept") << int(M::Silent) << none << unanswered << silent;
        QTest::newRow("stalled TLS handshake") << none << none << unanswered << silent;
        QTest::newRow("endless chunked body") << none << int(M::EndlessBody) << tooLarge << notAChart;
        QTest::newRow("300 MB body") << none << int(M::HugeBody) << tooLarge << notAChart;
        QTest::newRow("gzip bomb") << none << int(M::GzipBomb)
                                   << picture + QStringLiteral("the answer could not be decompressed") << notAChart;
        QTest::newRow("4 KB picture of 5700x5700")
            << none << int(M::HugePicture)
            << picture + QStringLiteral("the picture is 5700x5700 pixels, larger than the 2160x4000 of any chart")
            << notAChart;
        QTest::newRow("slow drip") << none << int(M::SlowDrip)
                                   << picture + QStringLiteral("the answer took longer than 3 s") << silent;
        QTest::newRow("redirect to file:") << none << int(M::RedirectToFile)
                                           << picture
                + QStringLiteral("refused to follow a redirect to file:///etc/passwd: "
                                 "only http and https addresses are fetched")
                                           << notAChart;
        QTest::newRow("redirect to data:") << int(M::RedirectToData) << none << QString() << notAChart;
    }

    void hostileServers()
    {
        QFETCH(int, page);
        QFETCH(int, picture);
        QFETCH(QString, line);
        QFETCH(QString, reason);
        MeteogramStandIn::Options options;
        if (page >= 0)
            options.pageMisbehaviour = StandInResponse::Misbehaviour(page);
        if (picture >= 0)
            options.pictureMisbehaviour = StandInResponse::Misbehaviour(picture);
        server().setHandler(MeteogramStandIn::handler(options));
        // A TLS handshake that never ends: the service's address leads to a server that never speaks.
        StandInServer stalled;
        const bool stalls = QByteArray(QTest::currentDataTag()).startsWith("stalled");
        if (stalls)
            QVERIFY(stalled.listenSilently(QStringLiteral("https")));
        Settings settings = m_app->settings();
        if (stalls)
            settings.serviceUrl = stalled.baseUrl();

        LogCapture log;
        QVERIFY(m_app->launch(settings) && QTest::qWaitFor([this] { return home().forecast() != nullptr; }));
        QVERIFY(settles(10000));
        QCOMPARE(shownStatus(), ForecastView::Status::Failed);
        const QStringList errors = log.linesStartingWith(QStringLiteral("<!>"));
        QVERIFY(!errors.isEmpty());
        if (!line.isEmpty())
            QCOMPARE(errors.first(), line);
        else
            QVERIFY2(errors.first().startsWith(httpError + QStringLiteral("refused to follow a redirect to data:")),
                qPrintable(errors.first()));
        QCOMPARE(home().messageBar()->text(), reason);

        server().setHandler(MeteogramStandIn::handler());
        if (stalls) {
            // The service's address is fixed for a run: the good service comes with the next start.
            m_app->stop();
            settings.serviceUrl = server().baseUrl();
            QVERIFY(m_app->launch(settings) && QTest::qWaitFor([this] { return home().forecast() != nullptr; }));
        } else {
            home().reload();
        }
        QTRY_COMPARE(shownStatus(), ForecastView::Status::Chart);
    }

    void unreachableService_data()
    {
        QTest::addColumn<Service>("service");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("closed port") << Service::ClosedPort << QStringLiteral("Connection refused") << unreachable;
        QTest::newRow("closed without an answer") << Service::ClosesAtOnce << QStringLiteral("closed") << silent;
        QTest::newRow("unknown host") << Service::UnknownHost << QStringLiteral("not found") << unreachable;
        QTest::newRow("untrusted certificate")
            << Service::UntrustedCertificate << QStringLiteral("SSL handshake failed") << untrusted;
    }

    // No answer at all: the error is logged and shown, and no picture is asked for.
    void unreachableService()
    {
        QFETCH(Service, service);
        QFETCH(QString, error);
        QFETCH(QString, reason);
        StandInServer tls;
        QTcpServer closer;
        QString url;
        switch (service) {
        case Service::ClosedPort: {
            StandInServer gone;
            QVERIFY(gone.listen());
            url = gone.baseUrl();
            gone.close();
            break;
        }
        case Service::ClosesAtOnce:
            QVERIFY(closer.listen(QHostAddress::LocalHost));
            connect(&closer, &QTcpServer::newConnection, &closer, [&closer] {
                while (QTcpSocket *socket = closer.nextPendingConnection())
                    socket->abort();
            });
            url = QStringLiteral("http://127.0.0.1:%1").arg(closer.serverPort());
            break;
        case Service::UnknownHost:
            // The .invalid domain never resolves: the resolver says so at once, nothing waits.
            url = QStringLiteral("http://no-such-host.invalid");
            break;
        case Service::UntrustedCertificate:
            QVERIFY(tls.listenTls(TestTls::untrustedCert(), TestTls::untrustedKey()));
            tls.setHandler(routes());
            url = tls.baseUrl();
            break;
        }

        LogCapture log;
        QVERIFY(start(url));
        QVERIFY(settles());
        QCOMPARE(shownStatus(), ForecastView::Status::Failed);
        const QStringList errors = log.linesStartingWith(httpError);
        QVERIFY(!errors.isEmpty());
        for (const QString &line : errors)
            QVERIFY2(line.contains(error, Qt::CaseInsensitive), qPrintable(line));
        QVERIFY(log.linesStartingWith(QStringLiteral("-> getImage")).isEmpty());
        QCOMPARE(m_app->shell().client().latest().runStamp, QString());
        QCOMPARE(home().messageBar()->text(), reason);
    }

    void badAnswers_data()
    {
        QTest::addColumn<StandInResponse>("pageAnswer");
        QTest::addColumn<StandInResponse>("pictureAnswer");
        QTest::addColumn<int>("pageRequests");
        QTest::addColumn<int>("pictureRequests");
        QTest::addColumn<QString>("reason");

        const StandInResponse goodPage = StandInResponse::ok("text/html", page(QStringLiteral("06")));
        const StandInResponse goodPicture = StandInResponse::ok("image/png", pictureOfHeight(700));
        // A first load that gets no picture has nothing to show.
        for (const int status : { 204, 301, 404, 500, 503 }) {
            // A redirect that leads nowhere is no answer at all.
            const QString reason = status == 301 ? notAChart : statusReason(status);
            QTest::addRow("page %d", status) << StandInResponse::status(status) << goodPicture << 1 << 0 << reason;
            QTest::addRow("picture %d", status) << goodPage << StandInResponse::status(status) << 1 << 1 << reason;
        }
        // A -> B -> A: five redirects are followed, three to each side; the sixth ends the load.
        QTest::newRow("page redirect loop")
            << StandInResponse::redirect("/page-loop") << goodPicture << 3 << 0 << notAChart;
        QTest::newRow("picture redirect loop")
            << goodPage << StandInResponse::redirect("/picture-loop") << 1 << 3 << notAChart;

        StandInResponse cut = goodPage;
        cut.cutAfter = 40;
        QTest::newRow("page cut off") << cut << goodPicture << 1 << 0 << silent;
        QTest::newRow("HTML as the picture")
            << goodPage
            << StandInResponse::ok("image/png", "<!DOCTYPE html><html><body>Service unavailable</body></html>") << 1
            << 1 << notAChart;
        // Without a run the picture's address names none: what fails after is told as that.
        QTest::newRow("page without a run")
            << StandInResponse::ok("text/html", "<html></html>") << StandInResponse::status(404) << 1 << 1 << noRun;
        // Far larger than any chart: refused as it arrives, nothing is drawn.
        QTest::newRow("50 MB of noise as the picture")
            << goodPage << StandInResponse::ok("image/png", noise(50 << 20)) << 1 << 1 << notAChart;
        // Refused from its header before any pixel memory is taken.
        QTest::newRow("decompression bomb")
            << goodPage << StandInResponse::ok("image/png", decompressionBomb()) << 1 << 1 << notAChart;
        // 10 MB of markup after the variables: far more than the service's page, refused as it
        // arrives, and no picture is asked for.
        StandInResponse large = goodPage;
        large.body += QByteArray(10 << 20, 'x');
        QTest::newRow("10 MB page") << large << goodPicture << 1 << 0 << notAChart;
    }

    void badAnswers()
    {
        QFETCH(StandInResponse, pageAnswer);
        QFETCH(StandInResponse, pictureAnswer);
        QFETCH(int, pageRequests);
        QFETCH(int, pictureRequests);
        QFETCH(QString, reason);
        m_page = pageAnswer;
        m_picture = pictureAnswer;

        LogCapture log;
        QVERIFY(start(server().baseUrl()));
        QVERIFY(settles(30000));
        QCOMPARE(shownStatus(), ForecastView::Status::Failed);
        // The start-up may make more than one build, each with its load.
        const qsizetype loads = startedLoads(log);
        const auto made = [&](const QString &path, qsizetype perLoad) { return requestsTo(path) == perLoad * loads; };
        QTRY_VERIFY(made(pagePath, pageRequests));
        QTRY_VERIFY(made(picturePath, pictureRequests));
        QVERIFY(!home().forecast()->chartShown());
        QCOMPARE(home().messageBar()->text(), reason);
    }

    // A server that takes the request and never answers leaves that load pending until the
    // connection drops or the time limit ends it; a reload meanwhile is not held up by it.
    void aSilentServerHoldsUpOnlyItsOwnLoad()
    {
        auto silent = std::make_unique<StandInServer>();
        QVERIFY(silent->listen());
        bool answers = false;
        int unanswered = 0;
        silent->setHandler([&](const StandInRequest &request) {
            if (request.url().path() == pagePath && !answers) {
                ++unanswered;
                StandInResponse never;
                never.hang = true;
                return never;
            }
            return routes()(request);
        });

        LogCapture log;
        QVERIFY(start(silent->baseUrl()));
        QTRY_VERIFY(unanswered > 0);
        answers = true;
        home().reload();
        QVERIFY(settles());
        QCOMPARE(shownStatus(), ForecastView::Status::Chart);
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> getImage")).size(), 1);
        QVERIFY(log.linesStartingWith(httpError).isEmpty());

        // When the connection finally drops, each pending load ends in an error that nobody shows.
        silent.reset();
        QTRY_COMPARE(log.linesStartingWith(httpError).size(), unanswered);
        QCOMPARE(shownStatus(), ForecastView::Status::Chart);
    }

    // Reloads against a service gone silent take every connection that Qt opens to it; once it
    // answers again, the next reload shows its chart at once: the loads that it replaced do not
    // hold it up (the oldest gives up its connection), and its limits run from when each of its
    // requests is sent.
    void aReloadIsNotHeldUpByTheLoadsItReplaced()
    {
        // The application's own limits: behind the replaced loads, the chart would come only once
        // their 30 s had passed.
        MyHttpOverrides::install(std::make_unique<MyHttpOverrides>());
        const auto shortLimits = qScopeGuard(&installShortLimits);
        bool silent = true;
        int unanswered = 0;
        server().setHandler([&](const StandInRequest &request) {
            if (silent && request.url().path() == pagePath) {
                ++unanswered;
                return StandInResponse::silent();
            }
            return routes()(request);
        });

        LogCapture log;
        QVERIFY(start(server().baseUrl()));
        for (int i = 0; i < 6; ++i) {
            const int builds = home().buildCount();
            home().reload();
            QTRY_COMPARE(home().buildCount(), builds + 1);
        }
        QTRY_VERIFY(unanswered >= 6);
        silent = false;
        home().reload();
        QVERIFY(m_app->waitForStatus(ForecastView::Status::Chart));
        QVERIFY(!log.linesStartingWith(httpError + QStringLiteral("replaced by a newer load")).isEmpty());
        QVERIFY(home().messageBar()->text().isEmpty());
    }

    // Reloads fired faster than the service answers, answers in shuffled order: whatever order
    // they end in, the shared state holds the values of the step that ran last, and the screen
    // shows the view of the latest build with the picture its own load ended with. Replaced loads
    // that gave up their connection to a newer one end without a picture, having asked no more.
    void overlappingReloadsEndConsistent()
    {
        constexpr int reloads = 20;
        QRandomGenerator delays(20261215);
        int pages = 0;
        int pictures = 0;
        server().setHandler([&](const StandInRequest &request) {
            const int delay = int(delays.bounded(20, 400));
            if (request.url().path() == pagePath)
                return withDelay(
                    StandInResponse::ok("text/html", page(QString::number(pages++).rightJustified(2, u'0'))), delay);
            return withDelay(StandInResponse::ok("image/png", pictureOfHeight(600 + pictures++)), delay);
        });

        LogCapture log;
        QVERIFY(start(server().baseUrl()));
        for (int i = 0; i < reloads; ++i) {
            const int builds = home().buildCount();
            home().reload();
            QTRY_COMPARE(home().buildCount(), builds + 1);
        }
        ForecastView *latest = home().forecast();
        QVERIFY(startedLoads(log) > reloads);
        const auto count = [&log](const QString &start) { return log.linesStartingWith(start).size(); };
        const QString replaced = QStringLiteral("replaced by a newer load");
        QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("-> Image size: ")) + count(httpError + replaced)
                + count(QStringLiteral("<!> The picture could not be loaded: ") + replaced),
            startedLoads(log), 30000);
        server().setHandler(routes());

        // Each load asked once for its page, and for its picture once the page had answered.
        const qsizetype picturesAsked = count(QStringLiteral("-> getImage"));
        QVERIFY2(pages <= startedLoads(log) && pages >= picturesAsked, qPrintable(QString::number(pages)));
        QVERIFY2(pictures <= picturesAsked && pictures >= count(QStringLiteral("-> Image size: ")),
            qPrintable(QString::number(pictures)));
        const LatestLoad &state = m_app->shell().client().latest();
        const QString lastPictureAddress = log.linesStartingWith(QStringLiteral("-> getImage")).last();
        QVERIFY2(
            lastPictureAddress.endsWith(
                QStringLiteral("fdate=%1&row=339&col=241&lang=en&dummy=%2").arg(state.runStamp, state.cacheBuster)),
            qPrintable(lastPictureAddress));
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> Image size: ")).last(),
            QStringLiteral("-> Image size: %1x%2").arg(state.pictureSize.width()).arg(state.pictureSize.height()));

        QTRY_COMPARE(home().findChildren<ForecastView *>().size(), 1);
        QCOMPARE(home().forecast(), latest);
        QCOMPARE(shownStatus(), ForecastView::Status::Chart);
        // The shown view shows its own load's picture, whichever load ended last.
        QVERIFY(latest->shown().pictureSize.height() >= 600);
        QCOMPARE(shownPicture().size(), latest->shown().pictureSize);
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
