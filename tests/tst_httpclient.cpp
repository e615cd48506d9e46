#include "admission.h"
#include "httpclient.h"
#include "logcapture.h"
#include "myhttpoverrides.h"
#include "processcounts.h"
#include "replaceablework.h"
#include "requestahead.h"
#include "standingate.h"
#include "standinserver.h"
#include "testtls.h"
#include "tlslibrary.h"
#include "updateinfo.h"

#include <QDir>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTest>
#include <QTestEventLoop>

#include <dlfcn.h>
#include <thread>

// Lets a StandInResponse travel in a QVariant, which is how QTest stores the columns that
// addColumn declares and QFETCH reads.
Q_DECLARE_METATYPE(StandInResponse)

namespace {

// Short limits, so that the servers that never finish are given up on quickly; far above what
// a loopback answer needs.
constexpr std::chrono::milliseconds inactivityLimit(500);
// Has to stay well above the inactivity limit: the slow drip row keeps sending and must end by
// this limit, while a silent server must end by the other one. The drip row's "2 s" spells this
// value out, so the two change together.
constexpr std::chrono::milliseconds requestLimit(2000);
// Spells out inactivityLimit, 500 ms as 0.5 s. Change both together, since the tests compare the
// whole text.
const QString noAnswer = QStringLiteral("the server did not answer for 0.5 s");

Expected<HttpResponse> fetch(const QString &url, qint64 maxBodyBytes = HttpClient::defaultMaxBodyBytes,
    HttpClient::Redirects redirects = HttpClient::Redirects::Follow,
    HttpClient::Connection connection = HttpClient::Connection::Own)
{
    std::optional<Expected<HttpResponse>> result;
    // A real event loop: the stand-in in this process writes its answers as fast as they go.
    QTestEventLoop loop;
    HttpClient::get(
        QUrl(url), &loop,
        [&](Expected<HttpResponse> answer) {
            result = std::move(answer);
            loop.exitLoop();
        },
        maxBodyBytes, redirects, nullptr, connection);
    // Far beyond the request limit: a request that outlives it is a fault of its own.
    loop.enterLoopMSecs(30000);
    return result ? *result : Expected<HttpResponse>::fail(QStringLiteral("test: no answer"));
}

// Waits for loadJSONData in the same way, for at most 10 seconds. The text returned on a timeout
// differs from "{}", so a callback that stays out cannot pass for the fallback object.
QString updateInfo(const QString &url)
{
    std::optional<QString> text;
    // Declared after text and so destroyed before it: the object the call is tied to does not
    // outlive the variable its callback writes to.
    QObject context;
    loadJSONData(url, &context, [&](const QString &answer) { text = answer; });
    if (!QTest::qWaitFor([&] { return text.has_value(); }, 10000))
        return QStringLiteral("test: no answer");
    return *text;
}

// Builds an answer by hand, so that the decoding of text() is tested without a server or a
// connection.
HttpResponse withContentType(const QByteArray &contentType, const QByteArray &body)
{
    HttpResponse response;
    response.status = 200;
    // A null array leaves the header out altogether. An empty array that is not null would add a
    // header with an empty value, which is a different case.
    if (!contentType.isNull())
        response.headers.append({ "content-type", contentType });
    response.body = body;
    return response;
}

} // namespace

class TestHttpClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // As the application starts: the TLS library set up ahead, before Qt's backend loads it,
        // so that every request over TLS below goes through a library set up so.
        std::thread(TlsLibrary::setUp).join();
        QVERIFY(dlopen("libssl.so.3", RTLD_NOW | RTLD_NOLOAD));
        TestTls::trustTestCa();
        MyHttpOverrides::install(std::make_unique<MyHttpOverrides>(inactivityLimit, requestLimit));
        QVERIFY(m_good.listen());
        m_good.setHandler([](const StandInRequest &request) {
            const QString path = request.url().path();
            return path.startsWith(QLatin1String("/status/")) ? StandInResponse::status(path.mid(8).toInt())
                                                              : StandInResponse::ok("text/plain", "good");
        });
        // The first plain and TLS requests set up what the process keeps for good (the network
        // thread and its client, the TLS library, its certificates), so that later counts of
        // threads and descriptors compare.
        StandInServer tls;
        QVERIFY(tls.listenTls(TestTls::serverCert(), TestTls::serverKey()));
        tls.setHandler([](const StandInRequest &) { return StandInResponse::ok("text/plain", "good"); });
        QVERIFY(fetch(tls.baseUrl() + QStringLiteral("/")).isOk());
        QVERIFY(fetch(m_good.baseUrl() + QStringLiteral("/")).isOk());
        m_restingThreads = ProcessCounts::threads();
    }

    // Replaces the short limits by those of a default-constructed MyHttpOverrides, so that they do
    // not outlast the tests.
    void cleanupTestCase() { MyHttpOverrides::install(std::make_unique<MyHttpOverrides>()); }

    void bodyAsText_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<QString>("text");
        // Five letters, ten bytes in UTF-8. Read as Latin-1 they give ten characters, one for each
        // byte, so the expected text of a row shows which of the two decodings was used.
        const QByteArray russian = QStringLiteral("Гусев").toUtf8();
        QTest::newRow("JSON without charset is UTF-8")
            << QByteArray("application/json") << russian << true << QStringLiteral("Гусев");
        QTest::newRow("named charset") << QByteArray("text/html; charset=UTF-8") << russian << true
                                       << QStringLiteral("Гусев");
        QTest::newRow("quoted charset") << QByteArray("text/plain; charset=\"windows-1251\"")
                                        << QByteArray("\xc3\xf3\xf1\xe5\xe2") << true << QStringLiteral("Гусев");
        QTest::newRow("text without charset is Latin-1")
            << QByteArray("text/html") << russian << true << QString::fromLatin1(russian);
        QTest::newRow("no Content-Type is Latin-1") << QByteArray() << russian << true << QString::fromLatin1(russian);
        // With a charset nobody knows, the media type decides again: text/html falls back to
        // Latin-1 here, and JSON to UTF-8 in the next row.
        QTest::newRow("unknown charset counts as none")
            << QByteArray("text/html; charset=klingon") << russian << true << QString::fromLatin1(russian);
        QTest::newRow("unknown charset on JSON")
            << QByteArray("application/json; charset=klingon") << russian << true << QStringLiteral("Гусев");
        // The three bytes are the UTF-8 form of U+FEFF, so two characters are expected. A decoder
        // that drops the mark would return just "x".
        QTest::newRow("byte-order mark kept") << QByteArray("text/html; charset=utf-8") << QByteArray("\xef\xbb\xbfx")
                                              << true << QStringLiteral("\ufeffx");
        // The rows that do not decode leave the text column empty, and the test does not look at
        // it.
        QTest::newRow("bytes that do not decode")
            << QByteArray("text/html; charset=utf-8") << QByteArray("\xff\xfe\xfd") << false << QString();
        QTest::newRow("Content-Type that does not parse")
            << QByteArray("text") << QByteArray("x") << false << QString();
        QTest::newRow("broken parameter") << QByteArray("text/html; charset") << QByteArray("x") << false << QString();
    }

    void bodyAsText()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, decodes);
        QFETCH(QString, text);
        const Expected<QString> decoded = withContentType(contentType, body).text();
        QCOMPARE(decoded.isOk(), decodes);
        // The value is read only where the row expects one, after isOk() has been compared, so a
        // failed decoding is not asked for its text.
        if (decodes)
            QCOMPARE(decoded.value(), text);
    }

    void answersAndFailures()
    {
        StandInServer server;
        QVERIFY(server.listen());
        server.setHandler([](const StandInRequest &request) {
            const QByteArray path = request.url().path().toUtf8();
            if (path.startsWith("/hop/")) {
                const int left = path.mid(5).toInt();
                return left == 0 ? StandInResponse::ok("text/plain", "arrived")
                                 : StandInResponse::redirect("/hop/" + QByteArray::number(left - 1));
            }
            if (path == "/missing")
                return StandInResponse::status(404);
            if (path == "/cut") {
                StandInResponse cut = StandInResponse::ok("image/png", QByteArray(10000, 'x'));
                cut.cutAfter = 100;
                return cut;
            }
            return StandInResponse::ok("text/plain", "hello");
        });

        const auto ok = fetch(server.baseUrl() + QStringLiteral("/hello"));
        QVERIFY(ok.isOk());
        QCOMPARE(ok.value().status, 200);
        QCOMPARE(ok.value().body, QByteArray("hello"));
        // It holds what came, not room for the 16 MiB that it was allowed to grow to.
        QVERIFY(ok.value().body.capacity() < 1024);

        const auto notFound = fetch(server.baseUrl() + QStringLiteral("/missing"));
        QVERIFY(notFound.isOk());
        QCOMPARE(notFound.value().status, 404);

        const auto fiveRedirects = fetch(server.baseUrl() + QStringLiteral("/hop/5"));
        QVERIFY(fiveRedirects.isOk());
        QCOMPARE(fiveRedirects.value().body, QByteArray("arrived"));
        QVERIFY(!fetch(server.baseUrl() + QStringLiteral("/hop/6")).isOk());

        QVERIFY(!fetch(server.baseUrl() + QStringLiteral("/cut")).isOk());
    }

    // A redirect kept is the answer, whatever it points to, and its body counts against the cap
    // as any answer's.
    void keptRedirects_data()
    {
        QTest::addColumn<StandInResponse>("answer");
        QTest::addColumn<int>("status"); // 0: the request fails
        StandInResponse large = StandInResponse::redirect("/elsewhere", 301);
        // One byte more than the 1000 that the test passes as its cap, so the row fails by the
        // smallest possible margin.
        large.body = QByteArray(1001, 'x');
        QTest::newRow("301 to a relative address") << StandInResponse::redirect("./elsewhere?row=1", 301) << 301;
        // When redirects are kept the address is only reported, so its scheme does not matter. The
        // same address ends the request in hostileServers, where redirects are followed.
        QTest::newRow("302 to file:") << StandInResponse::redirect("file:///etc/passwd") << 302;
        QTest::newRow("body past the cap") << large << 0;
    }

    void keptRedirects()
    {
        QFETCH(StandInResponse, answer);
        QFETCH(int, status);
        StandInServer server;
        QVERIFY(server.listen());
        server.setHandler([&](const StandInRequest &) { return answer; });
        const auto outcome = fetch(server.baseUrl() + QStringLiteral("/"), 1000, HttpClient::Redirects::Keep);
        // The relative address in the first row leads back to this server, so following it would
        // show as a second request.
        QCOMPARE(server.requests().size(), 1);
        if (status == 0) {
            QVERIFY(!outcome.isOk());
            QCOMPARE(outcome.error(), QStringLiteral("the answer is larger than 1000 bytes"));
            return;
        }
        QVERIFY2(outcome.isOk(), qPrintable(outcome.error()));
        QCOMPARE(outcome.value().status, status);
        QCOMPARE(outcome.value().header("location").value_or(QByteArray()), answer.headers.last().second);
    }

    // A redirect is followed only where it leads somewhere no less safe: these end the request
    // with their reason, and nothing is asked of where they point.
    void redirectsNotFollowed_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<StandInResponse>("answer");
        QTest::addColumn<QString>("failure");
        QTest::newRow("301 without an address")
            << false << StandInResponse::status(301) << QStringLiteral("a redirect without an address to follow");
        // The target is a server that is up and would answer "good". The failure can therefore
        // only come from the step down to http, and not from an address that nobody serves. Its
        // address exists because initTestCase has already started it.
        QTest::newRow("https down to http") << true << StandInResponse::redirect(m_good.baseUrl().toLatin1() + "/")
                                            << QStringLiteral("Insecure redirect");
    }

    void redirectsNotFollowed()
    {
        QFETCH(bool, tls);
        QFETCH(StandInResponse, answer);
        QFETCH(QString, failure);
        StandInServer server;
        QVERIFY(tls ? server.listenTls(TestTls::serverCert(), TestTls::serverKey()) : server.listen());
        server.setHandler([&](const StandInRequest &) { return answer; });
        // m_good keeps its list of requests from one test to the next, so only an unchanged count
        // shows that the redirect was not followed, not an empty list.
        const qsizetype goodRequests = m_good.requests().size();
        const auto outcome = fetch(server.baseUrl() + QStringLiteral("/"));
        QVERIFY(!outcome.isOk());
        QCOMPARE(outcome.error(), failure);
        QCOMPARE(m_good.requests().size(), goodRequests);
    }

    void onlyHttpAndHttpsAreFetched_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("qrc") << QStringLiteral("qrc:/assets/cities.json");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/x");
        QTest::newRow("data") << QStringLiteral("data:text/plain,hello");
        // An address without any scheme has to be turned down like one with a foreign scheme.
        QTest::newRow("relative") << QStringLiteral("/um/x.php");
    }

    void onlyHttpAndHttpsAreFetched()
    {
        QFETCH(QString, url);
        const auto answer = fetch(url);
        QVERIFY(!answer.isOk());
        // Compares only the part of the message that does not depend on the address, so one check
        // serves the different rows.
        QVERIFY(answer.error().contains(QLatin1String("only http and https")));
    }

    // The two servers differ in their certificates. That the first is served shows that TLS works
    // here, so the failure of the second comes from its certificate.
    void tls()
    {
        StandInServer trusted;
        QVERIFY(trusted.listenTls(TestTls::serverCert(), TestTls::serverKey()));
        trusted.setHandler([](const StandInRequest &) { return StandInResponse::ok("text/plain", "secure"); });
        const auto answer = fetch(trusted.baseUrl() + QStringLiteral("/"));
        QVERIFY2(answer.isOk(), qPrintable(answer.error()));
        QCOMPARE(answer.value().body, QByteArray("secure"));

        StandInServer untrusted;
        QVERIFY(untrusted.listenTls(TestTls::untrustedCert(), TestTls::untrustedKey()));
        untrusted.setHandler([](const StandInRequest &) { return StandInResponse::ok("text/plain", "x"); });
        QVERIFY(!fetch(untrusted.baseUrl() + QStringLiteral("/")).isOk());
    }

    void everyRequestHasAFreshConnection()
    {
        StandInServer server;
        QVERIFY(server.listen());
        server.setHandler([](const StandInRequest &) { return StandInResponse::ok("text/plain", "x"); });
        QVERIFY(fetch(server.baseUrl() + QStringLiteral("/a")).isOk());
        QVERIFY(fetch(server.baseUrl() + QStringLiteral("/b")).isOk());
        // A connection kept open and used again would make this 1. The server is new to this test,
        // so its count starts from nothing.
        QCOMPARE(server.connectionCount(), 2);
    }

    // A warmed request goes on the connection opened ahead to its server, and only a warmed one:
    // any other request opens its own, so that none carries two. Each warm-up opens another.
    void aWarmedUpConnectionCarriesOneWarmedRequest_data()
    {
        QTest::addColumn<HttpClient::Connection>("connection");
        QTest::addColumn<QList<int>>("carriedBy");
        QTest::newRow("warmed, twice") << HttpClient::Connection::Warmed << QList<int> { 1, 2 };
        QTest::newRow("its own") << HttpClient::Connection::Own << QList<int> { 2 };
    }

    void aWarmedUpConnectionCarriesOneWarmedRequest()
    {
        QFETCH(HttpClient::Connection, connection);
        QFETCH(QList<int>, carriedBy);
        StandInServer server;
        QVERIFY(server.listenTls(TestTls::serverCert(), TestTls::serverKey()));
        server.setHandler([](const StandInRequest &) { return StandInResponse::ok("text/plain", "secure"); });
        QList<int> carried;
        for (qsizetype round = 0; round < carriedBy.size(); ++round) {
            HttpClient::warmUp(QUrl(server.baseUrl() + QStringLiteral("/ignored?path")));
            // The stand-in takes a connection in once its handshake is through.
            QTRY_COMPARE(server.connectionCount(), int(round) + 1);
            const auto answer = fetch(server.baseUrl() + QStringLiteral("/"), HttpClient::defaultMaxBodyBytes,
                HttpClient::Redirects::Follow, connection);
            QVERIFY2(answer.isOk(), qPrintable(answer.error()));
            carried.append(server.requests().constLast().connection);
        }
        QCOMPARE(carried, carriedBy);
        QCOMPARE(server.connectionCount(), carriedBy.constLast());
    }

    // A warm-up opens its connection once the requests that are opening theirs to that server have
    // been sent, or have ended: here the request's handshake stalls until its asker goes.
    void aWarmUpWaitsForTheConnectionsThatRequestsOpen()
    {
        StandInServer stalled;
        QVERIFY(stalled.listenSilently(QStringLiteral("https")));
        auto asker = std::make_unique<QObject>();
        bool answered = false;
        HttpClient::get(QUrl(stalled.baseUrl() + QStringLiteral("/page")), asker.get(),
            [&answered](const Expected<HttpResponse> &) { answered = true; });
        HttpClient::warmUp(QUrl(stalled.baseUrl() + QStringLiteral("/")));
        QTRY_COMPARE(stalled.connectionCount(), 1);
        // A whole request on another server, asked after the warm-up, has gone by meanwhile.
        QVERIFY(fetch(m_good.baseUrl() + QStringLiteral("/")).isOk());
        QCOMPARE(stalled.connectionCount(), 1);
        QVERIFY(!answered);

        asker.reset();
        QTRY_COMPARE(stalled.connectionCount(), 2);
    }

    // A warm-up that fails says nothing and holds nothing: the warmed request opens its own
    // connection. Over plain http nothing is warmed up.
    void aWarmUpThatFailsCostsNothing_data()
    {
        QTest::addColumn<QString>("warmed");
        QTest::newRow("refused") << QStringLiteral("refused");
        QTest::newRow("untrusted certificate") << QStringLiteral("untrusted");
        QTest::newRow("handshake never answered") << QStringLiteral("silent");
        QTest::newRow("plain http") << QStringLiteral("http");
    }

    void aWarmUpThatFailsCostsNothing()
    {
        QFETCH(QString, warmed);
        StandInServer server;
        if (warmed == QLatin1String("untrusted"))
            QVERIFY(server.listenTls(TestTls::untrustedCert(), TestTls::untrustedKey()));
        else if (warmed == QLatin1String("silent"))
            QVERIFY(server.listenSilently(QStringLiteral("https")));
        else
            QVERIFY(warmed == QLatin1String("http") ? server.listen()
                                                    : server.listenTls(TestTls::serverCert(), TestTls::serverKey()));
        if (warmed == QLatin1String("refused"))
            server.close();
        server.setHandler([](const StandInRequest &) { return StandInResponse::ok("text/plain", "plain"); });
        StandInServer good;
        QVERIFY(good.listenTls(TestTls::serverCert(), TestTls::serverKey()));
        good.setHandler([](const StandInRequest &) { return StandInResponse::ok("text/plain", "secure"); });
        QVERIFY(atRest());
        const int descriptors = ProcessCounts::descriptors();
        LogCapture log;

        HttpClient::warmUp(QUrl(server.baseUrl() + QStringLiteral("/")));
        const QString asked = warmed == QLatin1String("http") ? server.baseUrl() : good.baseUrl();
        const auto answer = fetch(asked + QStringLiteral("/"), HttpClient::defaultMaxBodyBytes,
            HttpClient::Redirects::Follow, HttpClient::Connection::Warmed);
        QVERIFY2(answer.isOk(), qPrintable(answer.error()));
        if (warmed == QLatin1String("http"))
            QCOMPARE(server.connectionCount(), 1);
        QTRY_COMPARE(ProcessCounts::descriptors(), descriptors);
        QCOMPARE(log.lines(), QStringList());
    }

    void updateInfoFallsBackToAnEmptyObject_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QByteArray json = QStringLiteral(R"({"build":"7","note":"Новая"})").toUtf8();
        // The text has to come back just as it was sent. The Russian note would be garbled if JSON
        // without a charset were read as Latin-1.
        QTest::newRow("200 JSON without charset")
            << 200 << QByteArray("application/json") << json << QString::fromUtf8(json);
        // The body is the same valid JSON as in the first row, so the status alone leads to the
        // empty object.
        QTest::newRow("404") << 404 << QByteArray("application/json") << json << QStringLiteral("{}");
        QTest::newRow("500") << 500 << QByteArray("application/json") << json << QStringLiteral("{}");
        QTest::newRow("undecodable") << 200 << QByteArray("application/json; charset=utf-8") << QByteArray("\xff")
                                     << QStringLiteral("{}");
    }

    void updateInfoFallsBackToAnEmptyObject()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        StandInServer server;
        QVERIFY(server.listen());
        server.setHandler([&](const StandInRequest &) {
            StandInResponse response = StandInResponse::ok(contentType, body);
            // Changes only the status of a normal answer; content type and body stay as the row
            // gives them.
            response.statusCode = status;
            return response;
        });
        QCOMPARE(updateInfo(server.baseUrl() + QStringLiteral("/info.json")), expected);
    }

    void updateInfoWithoutAServer()
    {
        // Refused connection: a port that was just free.
        StandInServer gone;
        QVERIFY(gone.listen());
        // Read while the server still listens, because the port has to be known before it is given
        // up.
        const QString refused = gone.baseUrl();
        gone.close();
        QCOMPARE(updateInfo(refused + QStringLiteral("/info.json")), QStringLiteral("{}"));

        StandInServer untrusted;
        QVERIFY(untrusted.listenTls(TestTls::untrustedCert(), TestTls::untrustedKey()));
        untrusted.setHandler(
            [](const StandInRequest &) { return StandInResponse::ok("application/json", R"({"build":"2"})"); });
        QCOMPARE(updateInfo(untrusted.baseUrl() + QStringLiteral("/info.json")), QStringLiteral("{}"));
        // The handshake fails before a request is sent, so the server sees none. The "{}" above is
        // then the fallback and not some reading of the answer it had ready.
        QVERIFY(untrusted.requests().isEmpty());

        // No address configured: nothing is sent.
        QCOMPARE(updateInfo(QString()), QStringLiteral("{}"));
    }

    // Only a real status, with the error Qt pairs with it, is an answer.
    void statuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("answer");
        // Covers the edges of the error range, 400 and 599, and statuses such as 401 and 407 that
        // ask for credentials: they are handed to the caller like the others.
        for (const int status : { 200, 204, 304, 400, 401, 403, 404, 407, 410, 418, 429, 500, 501, 502, 503, 599 })
            QTest::addRow("%d", status) << status << true;
        // 599 is the last status accepted above; the first number past it must make the request
        // fail, although the server did send an answer.
        QTest::newRow("600") << 600 << false;
        QTest::newRow("999") << 999 << false;
    }

    void statuses()
    {
        QFETCH(int, status);
        QFETCH(bool, answer);
        // The number travels in the path: "/status/418" makes the handler set up in initTestCase
        // answer with 418.
        const auto outcome = fetch(m_good.baseUrl() + QStringLiteral("/status/%1").arg(status));
        QCOMPARE(outcome.isOk(), answer);
        if (answer)
            QCOMPARE(outcome.value().status, status);
    }

    void bodyCap_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<bool>("answer");
        // Two framings with two sizes each give four rows. A stated length can reveal an oversized
        // body early, while a chunked one has to be counted as it comes in; the limit must fall on
        // the same byte for both.
        for (const bool chunked : { false, true }) {
            const char *framing = chunked ? "chunked" : "with its length";
            QTest::addRow("as large as the cap, %s", framing) << qint64(1000) << chunked << true;
            QTest::addRow("a byte larger, %s", framing) << qint64(1001) << chunked << false;
        }
    }

    void bodyCap()
    {
        QFETCH(qint64, size);
        QFETCH(bool, chunked);
        QFETCH(bool, answer);
        StandInServer server;
        QVERIFY(server.listen());
        server.setHandler(
            [&](const StandInRequest &) { return StandInResponse::streamed("text/plain", size, chunked); });
        // The cap is inclusive: 1000 bytes are an answer, 1001 are a failure. Nothing of an
        // oversized body is handed over, only the reason.
        const auto outcome = fetch(server.baseUrl() + QStringLiteral("/"), 1000);
        QCOMPARE(outcome.isOk(), answer);
        if (answer)
            QCOMPARE(outcome.value().body, QByteArray(size, 'x'));
        else
            QCOMPARE(outcome.error(), QStringLiteral("the answer is larger than 1000 bytes"));
    }

    // Each row a server that never finishes, or finishes with something nobody should hold.
    // The request ends within its limits with a clear reason, gives back its descriptors, and
    // the next request is served as ever.
    void hostileServers_data()
    {
        QTest::addColumn<StandInResponse>("answer");
        QTest::addColumn<bool>("stallsTls");
        QTest::addColumn<qint64>("maxBodyBytes");
        QTest::addColumn<QString>("failure"); // empty: the request gets the good server's answer

        const qint64 cap = HttpClient::defaultMaxBodyBytes;
        const QString tooLarge = QStringLiteral("the answer is larger than %1 bytes");
        const QString refused
            = QStringLiteral("refused to follow a redirect to %1: only http and https addresses are fetched");
        QTest::newRow("silent after accept") << StandInResponse::silent() << false << cap << noAnswer;
        // The answer column is a filler here: the handshake does not finish, so no request reaches
        // the handler.
        QTest::newRow("stalled TLS handshake") << StandInResponse() << true << cap << noAnswer;
        // 1 << 20 is 1048576, the number expected in the message. The cast to qint64 is needed
        // because QTest insists that a value has exactly the type of its column.
        QTest::newRow("endless chunked body")
            << StandInResponse::endless("text/plain") << false << qint64(1 << 20) << tooLarge.arg(1 << 20);
        QTest::newRow("300 MB body") << StandInResponse::streamed("application/octet-stream", 300'000'000) << false
                                     << cap << tooLarge.arg(cap);
        // Without a length the cap trips as the body arrives: a small one keeps the row well inside
        // the request limit on a slow (sanitised) build.
        QTest::newRow("300 MB body, chunked") << StandInResponse::streamed("application/octet-stream", 300'000'000,
            true) << false << qint64(1 << 20) << tooLarge.arg(1 << 20);
        // Ends with the reason for failed decompression, not with the one for the size cap, so the
        // two have to stay apart in the client.
        QTest::newRow("gzip bomb") << StandInResponse::gzipBomb("text/plain") << false << cap
                                   << QStringLiteral("the answer could not be decompressed");
        // Bytes keep coming, so the server does not count as silent. Only the limit on the whole
        // request, 2000 ms, can end this one.
        QTest::newRow("slow drip") << StandInResponse::drip("text/plain", QByteArray(1000, 'x'), 100) << false << cap
                                   << QStringLiteral("the answer took longer than 2 s");
        QTest::newRow("redirect to file:")
            << StandInResponse::redirect("file:///etc/passwd") << false << cap << refused.arg("file:///etc/passwd");
        QTest::newRow("redirect to data:") << StandInResponse::redirect("data:text/plain,hello") << false << cap
                                           << refused.arg("data:text/plain,hello");
        // Going from http to http is allowed, so this redirect is followed. "/moved" is not under
        // "/status/", so the good server answers "good", which the test expects when failure is
        // empty.
        QTest::newRow("redirect to loopback")
            << StandInResponse::redirect((m_good.baseUrl() + QStringLiteral("/moved")).toLatin1()) << false << cap
            << QString();
    }

    void hostileServers()
    {
        QFETCH(StandInResponse, answer);
        QFETCH(bool, stallsTls);
        QFETCH(qint64, maxBodyBytes);
        QFETCH(QString, failure);
        StandInServer hostile;
        // The silent listener is given the https scheme so that the client starts a TLS handshake,
        // which then gets no reply.
        QVERIFY(stallsTls ? hostile.listenSilently(QStringLiteral("https")) : hostile.listen());
        hostile.setHandler([&](const StandInRequest &) { return answer; });
        // Has to come before the descriptors are counted. A connection still closing from an
        // earlier row would be counted in and then vanish, and the comparison at the end could not
        // come out equal.
        QVERIFY(atRest());
        // Taken with the listening server already open. Its socket stays until the function ends,
        // so it is part of both counts.
        const int descriptors = ProcessCounts::descriptors();

        const auto outcome = fetch(hostile.baseUrl() + QStringLiteral("/"), maxBodyBytes);
        if (failure.isEmpty()) {
            QVERIFY2(outcome.isOk(), qPrintable(outcome.error()));
            QCOMPARE(outcome.value().body, QByteArray("good"));
        } else {
            QVERIFY(!outcome.isOk());
            QCOMPARE(outcome.error(), failure);
        }
        // Tries again for a few seconds instead of comparing once, because threads and sockets may
        // be given back only after the callback has delivered the outcome.
        QTRY_COMPARE(ProcessCounts::threads(), m_restingThreads);
        QTRY_COMPARE(ProcessCounts::descriptors(), descriptors);
        const auto next = fetch(m_good.baseUrl() + QStringLiteral("/"));
        QVERIFY2(next.isOk(), qPrintable(next.error()));
        QCOMPARE(next.value().body, QByteArray("good"));
    }

    // The first take of the address asked ahead gets its outcome, on a later turn whether the
    // answer had come or not; any take ends the offer.
    void aRequestAskedAheadIsTakenOnce()
    {
        StandInServer server;
        QVERIFY(server.listen());
        server.setHandler([](const StandInRequest &request) {
            StandInResponse response = StandInResponse::ok("text/plain", request.url().path().toLatin1());
            // The delay makes the order certain: "/ahead" is answered at once, "/slow" 300 ms
            // later.
            response.delayMs = request.url().path() == QLatin1String("/slow") ? 300 : 0;
            return response;
        });
        const auto url = [&server](const char *path) { return QUrl(server.baseUrl() + QLatin1String(path)); };
        QObject owner;
        std::optional<Expected<HttpResponse>> taken;
        const auto keep = [&taken](Expected<HttpResponse> outcome) { taken = std::move(outcome); };

        // Taken after its answer came: a slower request asked after it has ended by then.
        RequestAhead answered(url("/ahead"), 1024);
        QVERIFY(fetch(url("/slow").toString()).isOk());
        QVERIFY(atRest());
        QVERIFY(answered.take(url("/ahead"), &owner, keep));
        // take() has accepted the callback but must not run it before returning, even with the
        // answer already there. Callers can then rely on the same order in both cases.
        QVERIFY(!taken.has_value());
        QVERIFY(QTest::qWaitFor([&] { return taken.has_value(); }));
        QCOMPARE(taken->value().body, QByteArray("/ahead"));
        // The address is the right one, but the first take has used the offer up.
        QVERIFY(!answered.take(url("/ahead"), &owner, keep));

        // Taken while it runs.
        taken.reset();
        RequestAhead running(url("/slow"), 1024);
        QVERIFY(running.take(url("/slow"), &owner, keep));
        QVERIFY(QTest::qWaitFor([&] { return taken.has_value(); }));
        QCOMPARE(taken->value().body, QByteArray("/slow"));

        // Another address is not served, and ends the offer.
        RequestAhead other(url("/ahead"), 1024);
        QVERIFY(!other.take(url("/other"), &owner, keep));
        QVERIFY(!other.take(url("/ahead"), &owner, keep));
        // The four are "/ahead", the plain fetch of "/slow", "/slow" asked ahead and the last
        // "/ahead". Refused takes send nothing, so "/other" is not among them. The last request
        // may still be on its way, hence the repeated try.
        QTRY_COMPARE(server.requests().size(), 4);
    }

    // A request asked ahead that is still on its way ends with the object that asked for it,
    // long before its time limit, and gives back its connection.
    void aRequestAskedAheadEndsWithItsAsker()
    {
        // With the short limits the request would end by itself after half a second, within the
        // time the checks below keep trying, and the test would pass even if the destructor did
        // nothing.
        MyHttpOverrides::install(std::make_unique<MyHttpOverrides>());
        // Restores the short limits for the tests that follow, also when a failed check returns
        // early from this function.
        const auto shortLimits = qScopeGuard(
            [] { MyHttpOverrides::install(std::make_unique<MyHttpOverrides>(inactivityLimit, requestLimit)); });
        StandInServer silent;
        QVERIFY(silent.listen());
        silent.setHandler([](const StandInRequest &) { return StandInResponse::silent(); });
        QVERIFY(atRest());
        const int descriptors = ProcessCounts::descriptors();
        {
            RequestAhead ahead(QUrl(silent.baseUrl() + QStringLiteral("/")), 1024);
            // Waits until the request has reached the server, so that the object is destroyed
            // while its request is truly under way and not before it was sent.
            QTRY_COMPARE(silent.requests().size(), 1);
        }
        QTRY_COMPARE(ProcessCounts::threads(), m_restingThreads);
        QTRY_COMPARE(ProcessCounts::descriptors(), descriptors);
    }

    // Requests that hang hold no thread of their own, and give everything back when their limit
    // ends them.
    void manyRequestsToASilentServer()
    {
        constexpr int requests = 100;
        StandInServer silent;
        QVERIFY(silent.listen());
        silent.setHandler([](const StandInRequest &) { return StandInResponse::silent(); });
        // The client of the factory installed last is made, and its predecessor gone.
        QVERIFY(fetch(m_good.baseUrl() + QStringLiteral("/")).isOk());
        QVERIFY(atRest());
        const int descriptors = ProcessCounts::descriptors();

        QObject context;
        QStringList failures;
        for (int i = 0; i < requests; ++i) {
            HttpClient::get(
                QUrl(silent.baseUrl() + QStringLiteral("/%1").arg(i)), &context, [&](Expected<HttpResponse> outcome) {
                    // An unexpected answer is recorded as well. The count still reaches its goal,
                    // and the comparison with the expected reasons then shows the odd entry.
                    failures.append(outcome.isOk() ? QStringLiteral("answered") : outcome.error());
                });
        }
        int peakThreads = m_restingThreads;
        // The macro evaluates its condition anew at each poll, and the comma expression uses this
        // to sample the thread count while waiting. The outer parentheses keep the comma from
        // splitting the macro's arguments.
        QTRY_VERIFY_WITH_TIMEOUT(
            (peakThreads = qMax(peakThreads, ProcessCounts::threads()), failures.size() == requests), 30000);
        qInfo("%d hanging requests: at most %d threads, %d at rest", requests, peakThreads, m_restingThreads);
        // Equal, not merely close: at none of the samples did a hundred waiting requests add a
        // single thread.
        QCOMPARE(peakThreads, m_restingThreads);
        // One hundred times the same reason, so the order in which they ended does not matter. A
        // request that had to queue behind others until the 2 s limit would show up with a
        // different text.
        QCOMPARE(failures, QStringList(requests, noAnswer));
        QTRY_COMPARE(ProcessCounts::threads(), m_restingThreads);
        QTRY_COMPARE(ProcessCounts::descriptors(), descriptors);
    }

    // Six requests hold every connection Qt opens to a server; a seventh waits for one of them
    // to end. Its limits start once it is sent: the wait counts neither as silence nor against
    // the whole request's time, on the first address or behind a redirect from another server.
    void aRequestThatWaitsItsTurnHasItsWholeLimits_data()
    {
        QTest::addColumn<int>("holdMs"); // how long each of the six drips its body
        QTest::addColumn<StandInResponse>("answer"); // the seventh's
        QTest::addColumn<bool>("redirected"); // asked of another server, which sends it on
        const StandInResponse atOnce = StandInResponse::ok("text/plain", "seventh");
        const StandInResponse dripping = StandInResponse::drip("text/plain", "seventh-drips-22-bytes", 100);
        QTest::newRow("answering at once, after longer than the silence limit") << 2000 << atOnce << false;
        QTest::newRow("dripping for most of the request limit, after part of it") << 1200 << dripping << false;
        QTest::newRow("redirected, dripping, after longer than the silence limit") << 2000 << dripping << true;
    }

    void aRequestThatWaitsItsTurnHasItsWholeLimits()
    {
        QFETCH(int, holdMs);
        QFETCH(StandInResponse, answer);
        QFETCH(bool, redirected);
        using namespace std::chrono_literals;
        MyHttpOverrides::install(std::make_unique<MyHttpOverrides>(1500ms, 3000ms));
        const auto shortLimits = qScopeGuard(
            [] { MyHttpOverrides::install(std::make_unique<MyHttpOverrides>(inactivityLimit, requestLimit)); });
        StandInServer busy;
        QVERIFY(busy.listen());
        busy.setHandler([&](const StandInRequest &request) {
            return request.url().path() == QLatin1String("/seventh")
                ? answer
                : StandInResponse::drip("text/plain", QByteArray(holdMs / 100, 'x'), 100);
        });
        StandInServer forwarding;
        QVERIFY(forwarding.listen());
        forwarding.setHandler(
            [&](const StandInRequest &) { return StandInResponse::redirect(busy.baseUrl().toLatin1() + "/seventh"); });

        QObject context;
        QList<Expected<HttpResponse>> holders;
        for (int i = 0; i < 6; ++i) {
            HttpClient::get(QUrl(busy.baseUrl() + QStringLiteral("/hold")), &context,
                [&](Expected<HttpResponse> outcome) { holders.append(std::move(outcome)); });
        }
        std::optional<Expected<HttpResponse>> seventh;
        HttpClient::get(QUrl((redirected ? forwarding.baseUrl() : busy.baseUrl()) + QStringLiteral("/seventh")),
            &context, [&](Expected<HttpResponse> outcome) { seventh = std::move(outcome); });

        QTRY_VERIFY_WITH_TIMEOUT(seventh.has_value() && holders.size() == 6, 10000);
        QVERIFY2(seventh->isOk(), qPrintable(seventh->error()));
        QCOMPARE(seventh->value().body, answer.pieces ? QByteArray("seventh-drips-22-bytes") : QByteArray("seventh"));
        for (const Expected<HttpResponse> &holder : std::as_const(holders))
            QVERIFY2(holder.isOk(), qPrintable(holder.error()));
    }

    // Six requests hold every connection to a server, each until its own gate opens; others ask
    // after them. Who goes next, and who gives up a connection, depends on whose work has been
    // replaced: "C" asks for work that is not, "R" for replaced work, "G" from a context that goes
    // while it waits, "O" of another server.
    void turnsAtABusyServer_data()
    {
        QTest::addColumn<QString>("holders"); // "running", "replaced" before the others ask, "replaced later"
        QTest::addColumn<QStringList>("askers"); // in the order they ask
        QTest::addColumn<QStringList>("early"); // answered while the holders that are left hold on
        QTest::addColumn<QStringList>("late"); // answered once the first holder has its answer, in order
        QTest::addColumn<int>("yielded"); // holders ended, the first sent first
        QTest::newRow("those not replaced first, each kind in the order asked")
            << "running" << QStringList { "R1", "C1", "R2", "C2" } << QStringList()
            << QStringList { "C1", "C2", "R1", "R2" } << 0;
        QTest::newRow("one not replaced ends the replaced holder sent first")
            << "replaced" << QStringList { "C1" } << QStringList { "C1" } << QStringList() << 1;
        QTest::newRow("a replaced one ends nobody")
            << "replaced" << QStringList { "R1" } << QStringList() << QStringList { "R1" } << 0;
        QTest::newRow("one not replaced goes before a replaced one asked earlier")
            << "replaced" << QStringList { "R1", "C1" } << QStringList { "C1", "R1" } << QStringList() << 1;
        QTest::newRow("holders replaced while the others wait")
            << "replaced later" << QStringList { "C1", "R1" } << QStringList { "C1", "R1" } << QStringList() << 1;
        QTest::newRow("one whose context goes while it waits is never sent")
            << "running" << QStringList { "G1", "C1" } << QStringList() << QStringList { "C1" } << 0;
        QTest::newRow("another server does not wait")
            << "running" << QStringList { "O1", "C1" } << QStringList { "O1" } << QStringList { "C1" } << 0;
    }

    void turnsAtABusyServer()
    {
        QFETCH(QString, holders);
        QFETCH(QStringList, askers);
        QFETCH(QStringList, early);
        QFETCH(QStringList, late);
        QFETCH(int, yielded);
        StandInServer server;
        QVERIFY(server.listen());
        std::vector<std::unique_ptr<StandInGate>> gates;
        for (int i = 0; i < Admission::connectionsPerServer; ++i)
            gates.push_back(std::make_unique<StandInGate>());
        server.setHandler([&](const StandInRequest &request) {
            const QString path = request.url().path();
            StandInResponse response = StandInResponse::ok("text/plain", path.toLatin1());
            if (path.startsWith(QLatin1String("/hold")))
                response.heldBy = gates.at(path.mid(5).toInt()).get();
            return response;
        });

        QObject context;
        auto doomed = std::make_unique<QObject>();
        const auto holdersWork = std::make_shared<ReplaceableWork>();
        const auto replacedWork = std::make_shared<ReplaceableWork>();
        replacedWork->replace();
        QHash<QString, QString> holderOutcomes;
        QStringList answered;
        for (int i = 0; i < Admission::connectionsPerServer; ++i) {
            const QString name = QStringLiteral("hold%1").arg(i);
            HttpClient::get(
                QUrl(server.baseUrl() + QLatin1Char('/') + name), &context,
                [&, name](Expected<HttpResponse> outcome) {
                    holderOutcomes.insert(name, outcome.isOk() ? QStringLiteral("answered") : outcome.error());
                },
                HttpClient::defaultMaxBodyBytes, HttpClient::Redirects::Follow, holdersWork);
        }
        if (holders == QLatin1String("replaced"))
            holdersWork->replace();
        QTRY_COMPARE(server.requests().size(), Admission::connectionsPerServer);

        for (const QString &asker : std::as_const(askers)) {
            const QString base = asker.startsWith(u'O') ? m_good.baseUrl() : server.baseUrl();
            HttpClient::get(
                QUrl(base + QLatin1Char('/') + asker), asker.startsWith(u'G') ? doomed.get() : &context,
                [&answered, asker](Expected<HttpResponse> outcome) {
                    answered.append(outcome.isOk() ? asker : asker + QStringLiteral(": ") + outcome.error());
                },
                HttpClient::defaultMaxBodyBytes, HttpClient::Redirects::Follow,
                asker.startsWith(u'R') ? replacedWork : nullptr);
        }
        doomed.reset();
        if (holders == QLatin1String("replaced later"))
            holdersWork->replace();
        QTRY_COMPARE(answered, early);
        QTRY_COMPARE(holderOutcomes.size(), yielded);

        gates.front()->open();
        QTRY_COMPARE(answered, early + late);
        for (const auto &gate : gates)
            gate->open();
        QTRY_COMPARE(holderOutcomes.size(), Admission::connectionsPerServer);
        for (int i = 0; i < Admission::connectionsPerServer; ++i) {
            QCOMPARE(holderOutcomes.value(QStringLiteral("hold%1").arg(i)),
                i < yielded ? QStringLiteral("replaced by a newer load") : QStringLiteral("answered"));
        }
        const QList<StandInRequest> requests = server.requests();
        QVERIFY(std::none_of(requests.cbegin(), requests.cend(),
            [](const StandInRequest &request) { return request.url().path().startsWith(QLatin1String("/G")); }));
    }

private:
    // Waits for the level that counts compare with: only the threads that the first requests
    // left, and no connection left at the good server.
    bool atRest() const
    {
        // Client and servers share one process, so a connection still open at m_good takes up
        // descriptors too. Its sockets are found as children of the server object. The wait gives
        // up after a few seconds and returns false, so callers have to check the result.
        return QTest::qWaitFor([this] {
            return ProcessCounts::threads() == m_restingThreads && m_good.findChildren<QTcpSocket *>().isEmpty();
        });
    }

    // Answers "good" to every request, and the statuses of /status/N.
    StandInServer m_good;
    // Set once at the end of initTestCase and only read afterwards.
    int m_restingThreads = 0;
};

// Runs the tests under a QCoreApplication, which provides the event loop without needing a
// display. The moc output is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
