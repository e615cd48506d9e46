#include "httpclient.h"
#include "standinserver.h"
#include "testtls.h"
#include "updateinfo.h"

#include <QTest>

namespace {

Expected<HttpResponse> fetch(const QString &url)
{
    std::optional<Expected<HttpResponse>> result;
    QObject context;
    HttpClient::get(QUrl(url), &context, [&](Expected<HttpResponse> answer) { result = std::move(answer); });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 10000))
        return Expected<HttpResponse>::fail(QStringLiteral("test: no answer"));
    return *result;
}

QString updateInfo(const QString &url)
{
    std::optional<QString> text;
    QObject context;
    loadJSONData(url, &context, [&](const QString &answer) { text = answer; });
    if (!QTest::qWaitFor([&] { return text.has_value(); }, 10000))
        return QStringLiteral("test: no answer");
    return *text;
}

HttpResponse withContentType(const QByteArray &contentType, const QByteArray &body)
{
    HttpResponse response;
    response.status = 200;
    if (!contentType.isNull())
        response.headers.append({"content-type", contentType});
    response.body = body;
    return response;
}

} // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestTls::trustTestCa(); }

    void bodyAsText_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<QString>("text");
        const QByteArray russian = QStringLiteral("Гусев").toUtf8();
        QTest::newRow("JSON without charset is UTF-8") << QByteArray("application/json") << russian << true << QStringLiteral("Гусев");
        QTest::newRow("named charset") << QByteArray("text/html; charset=UTF-8") << russian << true << QStringLiteral("Гусев");
        QTest::newRow("quoted charset") << QByteArray("text/plain; charset=\"windows-1251\"") << QByteArray("\xc3\xf3\xf1\xe5\xe2") << true << QStringLiteral("Гусев");
        QTest::newRow("text without charset is Latin-1") << QByteArray("text/html") << russian << true << QString::fromLatin1(russian);
        QTest::newRow("no Content-Type is Latin-1") << QByteArray() << russian << true << QString::fromLatin1(russian);
        QTest::newRow("unknown charset counts as none") << QByteArray("text/html; charset=klingon") << russian << true << QString::fromLatin1(russian);
        QTest::newRow("unknown charset on JSON") << QByteArray("application/json; charset=klingon") << russian << true << QStringLiteral("Гусев");
        QTest::newRow("byte-order mark kept") << QByteArray("text/html; charset=utf-8") << QByteArray("\xef\xbb\xbfx") << true << QStringLiteral("\ufeffx");
        QTest::newRow("bytes that do not decode") << QByteArray("text/html; charset=utf-8") << QByteArray("\xff\xfe\xfd") << false << QString();
        QTest::newRow("Content-Type that does not parse") << QByteArray("text") << QByteArray("x") << false << QString();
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

        const auto notFound = fetch(server.baseUrl() + QStringLiteral("/missing"));
        QVERIFY(notFound.isOk());
        QCOMPARE(notFound.value().status, 404);

        const auto fiveRedirects = fetch(server.baseUrl() + QStringLiteral("/hop/5"));
        QVERIFY(fiveRedirects.isOk());
        QCOMPARE(fiveRedirects.value().body, QByteArray("arrived"));
        QVERIFY(!fetch(server.baseUrl() + QStringLiteral("/hop/6")).isOk());

        QVERIFY(!fetch(server.baseUrl() + QStringLiteral("/cut")).isOk());
    }

    void onlyHttpAndHttpsAreFetched_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("qrc") << QStringLiteral("qrc:/assets/cities.json");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/x");
        QTest::newRow("data") << QStringLiteral("data:text/plain,hello");
        QTest::newRow("relative") << QStringLiteral("/um/x.php");
    }

    void onlyHttpAndHttpsAreFetched()
    {
        QFETCH(QString, url);
        const auto answer = fetch(url);
        QVERIFY(!answer.isOk());
        QVERIFY(answer.error().contains(QLatin1String("only http and https")));
    }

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
        QCOMPARE(server.connectionCount(), 2);
    }

    void updateInfoFallsBackToAnEmptyObject_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QByteArray json = QStringLiteral(R"({"build":"7","note":"Новая"})").toUtf8();
        QTest::newRow("200 JSON without charset") << 200 << QByteArray("application/json") << json << QString::fromUtf8(json);
        QTest::newRow("404") << 404 << QByteArray("application/json") << json << QStringLiteral("{}");
        QTest::newRow("500") << 500 << QByteArray("application/json") << json << QStringLiteral("{}");
        QTest::newRow("undecodable") << 200 << QByteArray("application/json; charset=utf-8") << QByteArray("\xff") << QStringLiteral("{}");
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
        const QString refused = gone.baseUrl();
        gone.close();
        QCOMPARE(updateInfo(refused + QStringLiteral("/info.json")), QStringLiteral("{}"));

        StandInServer untrusted;
        QVERIFY(untrusted.listenTls(TestTls::untrustedCert(), TestTls::untrustedKey()));
        untrusted.setHandler([](const StandInRequest &) { return StandInResponse::ok("application/json", R"({"build":"2"})"); });
        QCOMPARE(updateInfo(untrusted.baseUrl() + QStringLiteral("/info.json")), QStringLiteral("{}"));
        QVERIFY(untrusted.requests().isEmpty());

        // No address configured: nothing is sent.
        QCOMPARE(updateInfo(QString()), QStringLiteral("{}"));
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
