/*
 * Fetches pictures through PictureDownload::loadNetworkImage from two loopback servers, one plain
 * and one with TLS, and checks what comes back against a table of answers. Each row puts its
 * answer in m_answer, which the handlers of both servers return for whatever is asked, so it must
 * be set before load() sends the request. load() turns the callback into a return value by running
 * the event loop until it has come. An expected status of 0 stands for an error, a null picture
 * for an answer without one.
 */
#include "picturedownload.h"
#include "pictures.h"
#include "standinserver.h"
#include "testtls.h"

#include <QTcpServer>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

enum Server { Plain, Tls, Closed };

// Every pixel of a row different, so that a picture of other pixels cannot pass for this one.
QImage gradient(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // The colours stay within a byte at this size: the last pixel of the 30 by 20 picture is
        // qRgb(232, 152, 128). Beyond 32 columns x * 8 would wrap and the pixels of a row would
        // repeat.
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 8, y * 8, 128));
    }
    return image;
}

const QImage picture = gradient({ 30, 20 });

} // namespace

Q_DECLARE_METATYPE(StandInResponse)

// The GET of a picture against a loopback server: what each answer gives, decoded by content.
class TestPictureDownload : public QObject {
    Q_OBJECT

private:
    StandInServer m_plain;
    StandInServer m_tls;
    StandInResponse m_answer;

    std::optional<Expected<PictureDownload::Answer>> load(const QString &url)
    {
        QObject context;
        // Shared with the callback, so that one called after the wait has given up still writes to
        // a live object. The outer optional tells whether an answer has come, the Expected within
        // it whether the load succeeded.
        auto outcome = std::make_shared<std::optional<Expected<PictureDownload::Answer>>>();
        PictureDownload::loadNetworkImage(
            url, &context, [outcome](Expected<PictureDownload::Answer> answer) { *outcome = std::move(answer); });
        if (!QTest::qWaitFor([&outcome] { return outcome->has_value(); }, 10'000))
            return std::nullopt;
        return *outcome;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestTls::trustTestCa();
        for (StandInServer *server : { &m_plain, &m_tls })
            server->setHandler([this](const StandInRequest &) { return m_answer; });
        QVERIFY(m_plain.listen());
        QVERIFY(m_tls.listenTls(TestTls::serverCert(), TestTls::serverKey()));
    }

    void answers_data()
    {
        QTest::addColumn<int>("server");
        QTest::addColumn<StandInResponse>("answer");
        QTest::addColumn<int>("status"); // 0: fails
        QTest::addColumn<QImage>("decoded"); // null: no picture

        const QByteArray png = encodePicture(picture);
        QTest::newRow("png") << int(Plain) << StandInResponse::ok("image/png", png) << 200 << picture;
        QTest::newRow("png over https") << int(Tls) << StandInResponse::ok("image/png", png) << 200 << picture;
        // The service labels its pictures unreliably: only the bytes count.
        QTest::newRow("png labelled text/html")
            << int(Plain) << StandInResponse::ok("text/html", png) << 200 << picture;
        QTest::newRow("html page") << int(Plain)
                                   << StandInResponse::ok("text/html; charset=utf-8", "<html><body>busy</body></html>")
                                   << 200 << QImage();

        // Only exactly 200 brings a picture; the status of any other answer is told.
        QTest::newRow("404") << int(Plain) << StandInResponse::status(404) << 404 << QImage();
        StandInResponse partial = StandInResponse::status(206);
        partial.headers = { { "Content-Type", "image/png" } };
        partial.body = png;
        QTest::newRow("206 with a picture") << int(Plain) << partial << 206 << QImage();

        StandInResponse untyped = StandInResponse::ok("image/png", png);
        untyped.headers.clear();
        QTest::newRow("200 without Content-Type") << int(Plain) << untyped << 0 << QImage();
        // 60 bytes reach past the PNG signature and header (8 + 25 bytes) but not to the end of
        // the file. A picture broken off is an error, unlike the HTML page, which is an answer
        // without a picture.
        QTest::newRow("truncated png") << int(Plain) << StandInResponse::ok("image/png", png.left(60)) << 0 << QImage();
        // A picture's cap is its own, well under the client's default.
        QTest::newRow("one byte over 4 MiB")
            << int(Plain) << StandInResponse::ok("image/png", png + QByteArray((4 << 20) + 1 - png.size(), '\0')) << 0
            << QImage();
        QTest::newRow("connection refused") << int(Closed) << StandInResponse::ok("image/png", png) << 0 << QImage();
    }

    void answers()
    {
        QFETCH(int, server);
        QFETCH(StandInResponse, answer);
        QFETCH(int, status);
        QFETCH(QImage, decoded);

        QString url;
        QTcpServer closed;
        if (server == Closed) {
            // Listening and closing at once yields a port that nobody listens on, so the
            // connection is refused.
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            url = QStringLiteral("http://127.0.0.1:%1/mgram_pict.php").arg(closed.serverPort());
            closed.close();
        } else {
            url = (server == Tls ? m_tls : m_plain).baseUrl() + QStringLiteral("/mgram_pict.php?row=339&col=241");
        }
        m_answer = answer;
        const auto loaded = load(url);

        QVERIFY(loaded);
        QCOMPARE(loaded->isOk(), status != 0);
        if (!loaded->isOk()) {
            QVERIFY(!loaded->error().isEmpty());
            return;
        }
        QCOMPARE(loaded->value().status, status);
        const ImageEx &held = loaded->value().picture;
        // A null QImage is 0 by 0, so this also checks that an answer without a picture holds
        // none.
        QCOMPARE(QSize(held.width(), held.height()), decoded.size());
        if (!decoded.isNull()) {
            // The format of the decoded image is up to the PNG reader, while the expected picture
            // is RGB32; after the conversion only the pixels can differ.
            QCOMPARE(held.imageAsPng().value().image().convertToFormat(QImage::Format_RGB32), decoded);
            QCOMPARE(held.heldBytes(), answer.body);
        }
    }
};

QTEST_MAIN(TestPictureDownload)
#include "tst_picturedownload.moc"
