/*
 * Runs an HTTP server inside the test process and sends it requests through QNetworkAccessManager
 * or plain sockets, then compares the answers with what the server recorded. Handlers turn a
 * request into a response, some of them deliberately broken: cut short, silent, endless or huge.
 * Client and server depend on the same event loop, so waiting has to process events. Many tests
 * end by waiting until the server holds no socket, which shows that connections are released
 * however they ended. The drawn pictures, the handler's routes and the request parser are also
 * tested directly, without a connection.
 */
#include "meteogrampainter.h"
#include "meteogramstandin.h"
#include "standinrequestparser.h"
#include "standinserver.h"
#include "testtls.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTestEventLoop>

#include <memory>

// Lets a whole response be a column of test data, as bodiesMadeOfPieces() needs.
Q_DECLARE_METATYPE(StandInResponse)

class TestStandInServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void meteogramRoutes_data();
    void meteogramRoutes();
    void latestRunStamp_data();
    void latestRunStamp();
    void pageStartsWithTheRunVariables();
    void picture_data();
    void picture();
    void pictureIsDrawnOncePerPlaceAndRun_data();
    void pictureIsDrawnOncePerPlaceAndRun();
    void valuesAreWhereThePictureDrawsThem_data();
    void valuesAreWhereThePictureDrawsThem();
    void aGivenPictureIsServedForEveryPlace();

    void tls_data();
    void tls();
    void cutAfterClosesMidBody();
    void hangKeepsTheRequestOpenUntilAborted();
    void redirectIsFollowed();
    void headersAreSentVerbatim();
    void bodiesMadeOfPieces_data();
    void bodiesMadeOfPieces();
    void endlessBodyLastsUntilTheClientLeaves();
    void silentListener_data();
    void silentListener();
    void hugePictureIsSmallOnTheWire();
    void misbehavingService();

    void parser_data();
    void parser();
    void manyConcurrentConnections();
    void clientsLeavingEarly_data();
    void clientsLeavingEarly();

private:
    // The reply is a child of the manager, so no test deletes it: it goes when cleanup() drops the
    // manager. A test that resets the manager itself must not touch its replies afterwards.
    QNetworkReply *get(const QString &url);
    static QByteArray readUntil(QNetworkReply *reply, qint64 bytes);
    static bool finish(QNetworkReply *reply);
    static int socketsOf(const StandInServer &server);

    // Made anew for each test function and each data row, so that no open connection or other
    // state of the client reaches the next one.
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

void TestStandInServer::initTestCase()
{
    // Has to come before the first TLS connection: the row of tls_data() that expects no error
    // depends on this CA being trusted.
    TestTls::trustTestCa();
}

void TestStandInServer::init()
{
    m_manager = std::make_unique<QNetworkAccessManager>();
}

void TestStandInServer::cleanup()
{
    m_manager.reset();
}

QNetworkReply *TestStandInServer::get(const QString &url)
{
    return m_manager->get(QNetworkRequest(QUrl(url)));
}

bool TestStandInServer::finish(QNetworkReply *reply)
{
    // A reply may have finished before this call, and its signal would not come again, so
    // isFinished() is asked before waiting, for at most 10 seconds. True means only that the reply
    // ended, perhaps with an error; callers check error() or the status themselves.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    return reply->isFinished() || finished.wait(10000);
}

// What the reply gives until it has given that many bytes or has finished. Waits in a real
// event loop: the server in this process writes only while events are processed.
QByteArray TestStandInServer::readUntil(QNetworkReply *reply, qint64 bytes)
{
    QByteArray body;
    QTestEventLoop loop;
    // Moves what has arrived into body and ends the wait once there is enough or no more can come.
    // It may give more than the bytes asked for, as it takes all that is there.
    const auto take = [&] {
        body += reply->readAll();
        if (body.size() >= bytes || reply->isFinished())
            loop.exitLoop();
    };
    // The loop is the context of both connections, so they end with it when the function returns.
    // It is declared after body and thus destroyed before it, and take cannot write into a body
    // that is gone.
    connect(reply, &QNetworkReply::readyRead, &loop, take);
    connect(reply, &QNetworkReply::finished, &loop, take);
    // Called once by hand, because data or the end of the reply may have come before the
    // connections were made, and those signals are not repeated.
    take();
    // The loop is entered only if something is still to come; otherwise no signal might ever end
    // it and the full 10 seconds would pass. After the timeout the caller gets the shorter body
    // and its own check fails.
    if (body.size() < bytes && !reply->isFinished())
        loop.enterLoopMSecs(10000);
    return body;
}

// Counts the connections the server still holds, by looking for sockets among its child objects.
// QSslSocket is a QTcpSocket, so TLS connections count too. A socket may go only in a later round
// of the event loop, so tests compare this with QTRY_COMPARE rather than once.
int TestStandInServer::socketsOf(const StandInServer &server)
{
    return int(server.findChildren<QTcpSocket *>().size());
}

void TestStandInServer::meteogramRoutes_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("bodyStart");

    QTest::newRow("page") << "/um/php/meteorogram_map_um.php?ntype=0u&row=339&col=241&lang=en" << 200
                          << QByteArray("text/html; charset=utf-8")
                          << QByteArray("<script language='javascript'>var UM_SYYYY=\"");
    // The escape \x89 ends before the P, which is no hexadecimal digit, so the expected start is
    // four bytes: those every PNG file begins with.
    QTest::newRow("picture") << "/um/metco/mgram_pict.php?ntype=0u&fdate=2026121506&row=339&col=241&lang=en&dummy=7"
                             << 200 << QByteArray("image/png") << QByteArray("\x89PNG");
    QTest::newRow("picture without a query")
        << "/um/metco/mgram_pict.php" << 200 << QByteArray("image/png") << QByteArray("\x89PNG");
    QTest::newRow("update info") << "/update-info.json" << 200 << QByteArray("application/json")
                                 << QByteArray(R"({"update_url":"false","url":"","build":"1"})");
    // An empty bodyStart lets any body pass, since every byte array starts with the empty one;
    // these rows check only the status and the type.
    QTest::newRow("unknown path") << "/um/php/other.php?row=1" << 404 << QByteArray("text/plain") << QByteArray();
    // The search's redirects are followed in tst_gridlookup, which keeps them.
    QTest::newRow("search without a longitude")
        << "/um/php/mgram_search.php?NALL=54.7" << 400 << QByteArray("text/plain") << QByteArray();
    QTest::newRow("search with a word for a number")
        << "/um/php/mgram_search.php?NALL=54.7&EALL=east" << 400 << QByteArray("text/plain") << QByteArray();
}

void TestStandInServer::meteogramRoutes()
{
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, bodyStart);

    StandInServer server;
    QVERIFY(server.listen());
    server.setHandler(MeteogramStandIn::handler());
    QSignalSpy received(&server, &StandInServer::requestReceived);
    QNetworkReply *reply = get(server.baseUrl() + target);
    QVERIFY(finish(reply));

    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    QCOMPARE(reply->rawHeader("Content-Type"), contentType);
    QVERIFY(reply->readAll().startsWith(bodyStart));
    // One request on the wire, one signal and one record: the client neither asked twice nor was
    // redirected.
    QCOMPARE(received.size(), 1);
    const QList<StandInRequest> requests = server.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    // The target is recorded as it was sent, with its query.
    QCOMPARE(requests[0].target, target.toLatin1());
    // The client sends this header as "Host"; asking for "HOST" shows that names are found
    // whatever their case. The port is part of the value because it is not the default one for
    // http.
    QCOMPARE(requests[0].header("HOST"), QByteArray("127.0.0.1:") + QByteArray::number(server.port()));
}

void TestStandInServer::latestRunStamp_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("stamp");

    // Reads the offset written in the text, so despite its name it also takes times that are not
    // in UTC, as the last row does.
    const auto utc = [](const char *text) { return QDateTime::fromString(QLatin1String(text), Qt::ISODate); };
    // The stamps are those of runs at 00, 06, 12 and 18 UTC, each counted from 4 hours after its
    // time. 10:00 less 4 hours is 06:00, which gives run 06; 09:59:59 gives 05:59:59 and so still
    // run 00.
    QTest::newRow("run just 4 hours old") << utc("2026-12-15T10:00:00Z") << "2026121506";
    QTest::newRow("one second short of it") << utc("2026-12-15T09:59:59Z") << "2026121500";
    // 03:59 less 4 hours is 23:59 of the day before, so the date has to go back with the hour: run
    // 18 of the 14th.
    QTest::newRow("previous day's last run") << utc("2026-12-15T03:59:00Z") << "2026121418";
    QTest::newRow("previous year's last run") << utc("2027-01-01T02:00:00Z") << "2026123118";
    // 13:30 at +03:00 is 10:30 UTC, and 4 hours less is 06:30: run 06. Without the conversion to
    // UTC the result would be the same day's 09:30, which also lies in run 06.
    QTest::newRow("local time given") << utc("2026-12-15T13:30:00+03:00") << "2026121506";
}

void TestStandInServer::latestRunStamp()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, stamp);
    QCOMPARE(MeteogramStandIn::latestRunStamp(now), stamp);
}

void TestStandInServer::pageStartsWithTheRunVariables()
{
    const QByteArray page = MeteogramStandIn::page(QStringLiteral("2026121506"));
    // The stamp 2026121506 is split into year 2026, month 12, day 15 and run 06. The variables
    // must be the very first thing on the page, with nothing between them.
    QVERIFY(page.startsWith("<script language='javascript'>"
                            R"(var UM_SYYYY="2026";var UM_SMM="12";var UM_SDD="15";var UM_SST="06";)"));
    QVERIFY(page.contains("</html>"));
}

void TestStandInServer::picture_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("540") << 540;
    QTest::newRow("630") << 630;
}

void TestStandInServer::picture()
{
    QFETCH(int, width);
    const QString row = QStringLiteral("339");
    const QString col = QStringLiteral("241");
    const QImage image = MeteogramStandIn::picture(row, col, QStringLiteral("2026121506"), width);

    // The band at the top takes 120 of the 780 rows: orange near its corners, a black line in row
    // 119, and from row 120 on the light ground of the picture itself.
    QCOMPARE(image.size(), QSize(width, 780));
    const QColor orange(0xFF, 0x8C, 0x00);
    QCOMPARE(image.pixelColor(2, 2), orange);
    QCOMPARE(image.pixelColor(width - 3, 117), orange);
    QCOMPARE(image.pixelColor(width / 2, 119), QColor(Qt::black));
    QCOMPARE(image.pixelColor(2, 120), QColor(255, 251, 240));
    // The advertising text is black on the band's middle line.
    bool blackText = false;
    // Stops at the first black pixel; where the text stands along the row does not matter.
    for (int x = 0; x < width && !blackText; ++x)
        blackText = image.pixelColor(x, 60) == QColor(Qt::black);
    QVERIFY(blackText);

    // The same place, run and width must give the same pixels each time, so nothing random and no
    // current time may enter the drawing. The next two checks show that the run and the row do
    // enter it.
    QCOMPARE(MeteogramStandIn::picture(row, col, QStringLiteral("2026121506"), width), image);
    QVERIFY(MeteogramStandIn::picture(row, col, QStringLiteral("2026121512"), width) != image);
    QVERIFY(MeteogramStandIn::picture(QStringLiteral("340"), col, QStringLiteral("2026121506"), width) != image);
}

void TestStandInServer::pictureIsDrawnOncePerPlaceAndRun_data()
{
    QTest::addColumn<QByteArray>("later");
    QTest::addColumn<bool>("kept");

    // Only row, col and fdate decide whether a picture is the same one; dummy may change and the
    // parameters may come in any order.
    QTest::newRow("another cache buster") << QByteArray("row=339&col=241&fdate=2026121506&dummy=8") << true;
    QTest::newRow("query in another order") << QByteArray("dummy=9&fdate=2026121506&col=241&row=339") << true;
    QTest::newRow("another row") << QByteArray("row=340&col=241&fdate=2026121506&dummy=7") << false;
    QTest::newRow("another col") << QByteArray("row=339&col=242&fdate=2026121506&dummy=7") << false;
    QTest::newRow("another run") << QByteArray("row=339&col=241&fdate=2026121512&dummy=7") << false;
}

void TestStandInServer::pictureIsDrawnOncePerPlaceAndRun()
{
    QFETCH(QByteArray, later);
    QFETCH(bool, kept);

    const StandInServer::Handler serve = MeteogramStandIn::handler();
    const auto ask = [&serve](const QByteArray &query) {
        // Calls the handler as a plain function, without a server or a connection, so that the
        // byte arrays can be compared as the handler returned them.
        return serve({ "GET", MeteogramStandIn::picturePath + QByteArray("?") + query, {} }).body;
    };
    // Stays alive until the end of the test, so its memory cannot be used again for the second
    // answer: equal addresses below then mean shared bytes and not chance.
    const QByteArray first = ask("row=339&col=241&fdate=2026121506&dummy=7");
    const QByteArray second = ask(later);

    QVERIFY(second.startsWith("\x89PNG"));
    QCOMPARE(second == first, kept);
    // Kept bytes are the very same bytes, not a picture drawn again alike.
    QCOMPARE(second.constData() == first.constData(), kept);
}

namespace {

// Where one quantity shows in a column of the stand-in's picture, as a row (its middle at r + 0.5);
// nothing where it does not show.
enum class Drawn { Temperature, Precipitation, Pressure, Wind, Gusts };

// The middle of the matching pixels in one column, both bounds included. Adding 0.5 gives a
// pixel's middle: a line over rows 200, 201 and 202 gives 201.5. Every match counts, so anything
// else of that colour between the bounds would shift the result.
std::optional<double> meanRow(const QImage &image, int column, int top, int bottom, bool (*matches)(QRgb))
{
    double sum = 0;
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
        if (matches(image.pixel(column, y))) {
            sum += y + 0.5;
            ++count;
        }
    }
    return count ? std::optional(sum / count) : std::nullopt;
}

// The upper edge of a filled shape: searches downwards and returns the first matching row itself,
// without the half that meanRow() adds. For a bar or a fill only the top tells the value, as the
// rest reaches down from it.
std::optional<double> firstRow(const QImage &image, int column, int top, int bottom, bool (*matches)(QRgb))
{
    for (int y = top; y <= bottom; ++y) {
        if (matches(image.pixel(column, y)))
            return y;
    }
    return std::nullopt;
}

// A range rather than one colour, so that somewhat paler or darker reds count. The band's orange
// (255, 140, 0) does not, as its green is above the limit.
bool isPureRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

// One exact colour: a pixel blended with something else does not count as part of a bar.
bool isRainGreen(QRgb pixel)
{
    return pixel == qRgb(20, 176, 20);
}

// Looks for strong colour, red or green more than 100 above blue. Greys have no such difference,
// and the picture's ground (255, 251, 240) has only 15.
bool isPressureFill(QRgb pixel)
{
    return qRed(pixel) - qBlue(pixel) > 100 || qGreen(pixel) - qBlue(pixel) > 100;
}

// The upper limits on red and green keep out white and light grey, whose blue is high as well.
bool isMeanWindBlue(QRgb pixel)
{
    return qBlue(pixel) > 110 && qRed(pixel) < 80 && qGreen(pixel) < 80;
}

// Rows of the service's panels in a picture with its band on: interiors, frame lines left out.
std::optional<double> rowOf(Drawn drawn, const QImage &image, int column)
{
    // Wind and gusts share a panel and are told apart by colour; gusts and temperature share a
    // colour and are told apart by their rows. If the layout of the picture moves, these bounds
    // must move with it.
    switch (drawn) {
    case Drawn::Temperature:
        return meanRow(image, column, 178, 254, isPureRed);
    case Drawn::Precipitation:
        return firstRow(image, column, 265, 340, isRainGreen);
    case Drawn::Pressure:
        return firstRow(image, column, 351, 427, isPressureFill);
    case Drawn::Wind:
        return meanRow(image, column, 438, 514, isMeanWindBlue);
    case Drawn::Gusts:
        return meanRow(image, column, 438, 514, isPureRed);
    }
    // Reached only with a value that is no enumerator. Without a default case the compiler can
    // warn when a new one is not handled above.
    return std::nullopt;
}

double valueOf(Drawn drawn, const MeteogramPainter::HourValues &hour)
{
    // Must pair each quantity with the same thing that rowOf() reads, or the test would fit one
    // quantity's rows to another's values.
    switch (drawn) {
    case Drawn::Temperature:
        return hour.temperature;
    case Drawn::Precipitation:
        return hour.precipitation;
    case Drawn::Pressure:
        return hour.pressure;
    case Drawn::Wind:
        return hour.wind;
    case Drawn::Gusts:
        return hour.gusts;
    }
    return 0;
}

} // namespace

// The values the painter tells are those it drew: at each hour's column the curve, and in the
// middle of the hour before it the bar or dash, stands on one straight line against the value,
// higher values higher up.
void TestStandInServer::valuesAreWhereThePictureDrawsThem_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<Drawn>("drawn");
    QTest::addColumn<double>("tolerance"); // rows
    for (const int width : { 540, 630 }) {
        const QByteArray name = QByteArray::number(width);
        QTest::newRow(name + ", temperature") << width << Drawn::Temperature << 1.0;
        QTest::newRow(name + ", precipitation") << width << Drawn::Precipitation << 1.0;
        // Pressure gets the widest tolerance; it is also the quantity whose column the test may
        // move sideways by two pixels, away from the hour's exact place.
        QTest::newRow(name + ", pressure") << width << Drawn::Pressure << 1.5;
        QTest::newRow(name + ", wind") << width << Drawn::Wind << 1.0;
        QTest::newRow(name + ", gusts") << width << Drawn::Gusts << 1.0;
    }
}

void TestStandInServer::valuesAreWhereThePictureDrawsThem()
{
    QFETCH(int, width);
    QFETCH(Drawn, drawn);
    QFETCH(double, tolerance);
    const QString stamp = QStringLiteral("2026121506");
    const MeteogramPainter painter(QStringLiteral("339"), QStringLiteral("241"), stamp, width);
    const QImage image = painter.paint();
    const QList<MeteogramPainter::HourValues> hours = painter.values();
    // The columns of the panel's left and right frame lines, which differ with the width of the
    // picture, as does the number of hours: 60 or 78.
    const int left = width == 540 ? 62 : 68;
    const int right = width == 540 ? 477 : 561;
    QCOMPARE(hours.size(), width == 540 ? 60 : 78);

    // Each hour's value and the row it shows at, off the frame columns, off the dotted columns
    // at 03, 09, 15 and 21 UTC (the run is at 06 UTC), and where a bar stands.
    const bool overTheHourBefore = drawn == Drawn::Precipitation || drawn == Drawn::Gusts;
    QList<QPointF> points;
    for (const MeteogramPainter::HourValues &hour : hours) {
        // A bar or a gust dash covers the hour that ends at its time, so it is read half an hour
        // earlier: the one for hour 5 at 4.5.
        const double at = overTheHourBefore ? hour.hour - 0.5 : hour.hour;
        // Hour 1 falls on the left frame column and the last hour on the right one. At width 540,
        // hour 31 gives 62.5 + 30 * 415 / 59 = 273.5, so column 273; the added 0.5 makes the cut
        // to an integer round to the nearest column.
        int column = int(left + 0.5 + (at - 1) * double(right - left) / (hours.size() - 1));
        // The fill's top is read where no grid dot covers it: the dotted rows leave two columns
        // in four out, from the frame on.
        if (drawn == Drawn::Pressure && (column - left) % 4 < 2)
            column += 2;
        const std::optional<double> row = rowOf(drawn, image, column);
        const double value = valueOf(drawn, hour);
        // The run is at 06 UTC, so hour 3 is 09 UTC: (6 + 3) % 6 is 3, and a dotted line stands
        // there. Values read between two hours never fall on such a column.
        const bool gridColumn = !overTheHourBefore && (6 + hour.hour) % 6 == 3;
        // Drops points on or outside the frame: the last hour of a curve, or the half hour before
        // hour 1. Precipitation up to 0.05 is not expected to show a bar. A row that was not found
        // is dropped here too, not reported.
        if (column > left && column < right && !gridColumn && row && (drawn != Drawn::Precipitation || value > 0.05))
            points.append({ value, *row });
    }
    // Since points are dropped silently above, a colour or panel that no longer matches would
    // leave nothing to check; this makes the test fail instead.
    QVERIFY2(points.size() >= 10, qPrintable(QString::number(points.size())));
    // The straight line that fits best, and the worst row off it.
    double meanValue = 0;
    // Both means are needed first: the best line passes through them, and the sums below are taken
    // about them.
    double meanRowY = 0;
    for (const QPointF &point : points) {
        meanValue += point.x() / points.size();
        meanRowY += point.y() / points.size();
    }
    double covariance = 0;
    double variance = 0;
    // Least squares: the points (0, 100) and (10, 80) have means 5 and 90, covariance -100 and
    // variance 50, so the slope is -2 rows for each unit of value.
    for (const QPointF &point : points) {
        covariance += (point.x() - meanValue) * (point.y() - meanRowY);
        variance += (point.x() - meanValue) * (point.x() - meanValue);
    }
    const double slope = covariance / variance;
    // Rows are counted from the top, so a higher value must have a smaller row. If all values were
    // equal, with variance 0, the slope would be no number and this check would fail too.
    QVERIFY(slope < 0);
    for (const QPointF &point : points) {
        // The distance in rows, straight up or down, from the line at this value; above 0 means
        // the point was drawn too low.
        const double off = point.y() - (meanRowY + slope * (point.x() - meanValue));
        QVERIFY2(qAbs(off) <= tolerance,
            qPrintable(QStringLiteral("%1 at row %2, %3 rows off").arg(point.x()).arg(point.y()).arg(off)));
    }
}

void TestStandInServer::aGivenPictureIsServedForEveryPlace()
{
    MeteogramStandIn::Options options;
    // Not a picture that could be decoded, which shows that given bytes are passed on without
    // being read or drawn again.
    options.pictureBytes = "\x89PNG given";
    const StandInServer::Handler serve = MeteogramStandIn::handler(options);
    const auto ask = [&serve](const QByteArray &target) { return serve({ "GET", target, {} }); };

    for (const QByteArray query : { "row=339&col=241&fdate=2026121506", "row=1&col=2&fdate=2018081406" }) {
        const StandInResponse picture = ask(MeteogramStandIn::picturePath + QByteArray("?") + query);
        QCOMPARE(picture.statusCode, 200);
        QCOMPARE(picture.body, options.pictureBytes);
    }
    // Giving a picture changes the picture route alone; the page is still made as usual.
    QVERIFY(ask(MeteogramStandIn::pagePath).body.contains("UM_SYYYY"));
}

void TestStandInServer::tls_data()
{
    QTest::addColumn<QString>("cert");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QNetworkReply::NetworkError>("error");

    // The two rows differ only in the certificate: the server listens in both, and it is the
    // client that accepts or refuses it.
    QTest::newRow("signed by the trusted test CA")
        << TestTls::serverCert() << TestTls::serverKey() << QNetworkReply::NoError;
    QTest::newRow("untrusted self-signed")
        << TestTls::untrustedCert() << TestTls::untrustedKey() << QNetworkReply::SslHandshakeFailedError;
}

void TestStandInServer::tls()
{
    QFETCH(QString, cert);
    QFETCH(QString, key);
    QFETCH(QNetworkReply::NetworkError, error);

    StandInServer server;
    QVERIFY(server.listenTls(cert, key));
    QCOMPARE(server.baseUrl(), QStringLiteral("https://127.0.0.1:%1").arg(server.port()));
    server.setHandler(MeteogramStandIn::handler());
    QNetworkReply *reply = get(server.baseUrl() + QStringLiteral("/update-info.json"));
    QVERIFY(finish(reply));

    QCOMPARE(reply->error(), error);
    // A client that refuses the certificate ends the handshake before it sends any HTTP, so the
    // server has no request to record.
    QCOMPARE(server.requests().size(), error == QNetworkReply::NoError ? 1 : 0);
    QTRY_COMPARE(socketsOf(server), 0);
}

void TestStandInServer::cutAfterClosesMidBody()
{
    StandInServer server;
    QVERIFY(server.listen());
    server.setHandler([](const StandInRequest &) {
        StandInResponse response = StandInResponse::ok("application/octet-stream", QByteArray(10000, 'x'));
        // The length header still promises all 10000 bytes; only the body stops after 100, and
        // then the connection closes.
        response.cutAfter = 100;
        return response;
    });
    QNetworkReply *reply = get(server.baseUrl() + QStringLiteral("/file"));
    QVERIFY(finish(reply));

    QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).toInt(), 10000);
    // The client sees fewer bytes than were promised and must report it; which error it chooses is
    // left open.
    QCOMPARE_NE(reply->error(), QNetworkReply::NoError);
    // An upper limit only, as the client need not hand over all that came before the break.
    QVERIFY(reply->readAll().size() <= 100);
}

void TestStandInServer::hangKeepsTheRequestOpenUntilAborted()
{
    StandInServer server;
    QVERIFY(server.listen());
    server.setHandler([](const StandInRequest &request) {
        StandInResponse response = StandInResponse::ok("text/plain", "done");
        response.hang = request.target == "/hang";
        return response;
    });
    QNetworkReply *hanging = get(server.baseUrl() + QStringLiteral("/hang"));
    // Waits until the server has the hanging request, so that the second one is surely the later
    // of the two.
    QTRY_COMPARE(server.requests().size(), 1);
    // A later request on another connection is answered while the first one still waits.
    QNetworkReply *answered = get(server.baseUrl() + QStringLiteral("/other"));
    QVERIFY(finish(answered));
    QCOMPARE(answered->readAll(), QByteArray("done"));
    QVERIFY(!hanging->isFinished());

    hanging->abort();
    QVERIFY(hanging->isFinished());
    // The end comes from the client's own abort, not from an answer or a close by the server.
    QCOMPARE(hanging->error(), QNetworkReply::OperationCanceledError);
    QTRY_COMPARE(socketsOf(server), 0);
}

void TestStandInServer::redirectIsFollowed()
{
    StandInServer server;
    QVERIFY(server.listen());
    server.setHandler([](const StandInRequest &request) {
        // The target is relative, so the client has to complete it with the address of the server.
        return request.url().path() == QLatin1String("/old") ? StandInResponse::redirect("/new?x=1", 301)
                                                             : StandInResponse::ok("text/plain", "moved");
    });
    // No redirect policy is set: following is what the manager does by default in Qt 6.
    QNetworkReply *reply = get(server.baseUrl() + QStringLiteral("/old"));
    QVERIFY(finish(reply));

    QCOMPARE(reply->error(), QNetworkReply::NoError);
    // After a redirect the reply's URL is the final one, query included.
    QCOMPARE(reply->url(), QUrl(server.baseUrl() + QStringLiteral("/new?x=1")));
    QCOMPARE(reply->readAll(), QByteArray("moved"));
    const QList<StandInRequest> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].target, QByteArray("/old"));
    QCOMPARE(requests[1].target, QByteArray("/new?x=1"));
}

void TestStandInServer::headersAreSentVerbatim()
{
    StandInServer server;
    QVERIFY(server.listen());
    server.setHandler([](const StandInRequest &) {
        StandInResponse response;
        response.headers = { { "X-Odd-Case", "a  b" } };
        response.body = "body";
        return response;
    });
    QNetworkReply *reply = get(server.baseUrl() + QStringLiteral("/"));
    QVERIFY(finish(reply));

    QCOMPARE(reply->error(), QNetworkReply::NoError);
    // The handler set no status, so this is the response's default.
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // The server adds no type of its own when the handler gives none. It does add the length and
    // "Connection: close", checked below, while the two spaces inside the odd header's value stay
    // as they are.
    QVERIFY(!reply->hasRawHeader("Content-Type"));
    QCOMPARE(reply->rawHeader("X-Odd-Case"), QByteArray("a  b"));
    QCOMPARE(reply->rawHeader("Content-Length"), QByteArray("4"));
    QCOMPARE(reply->rawHeader("Connection"), QByteArray("close"));
    QCOMPARE(reply->readAll(), QByteArray("body"));
}

void TestStandInServer::bodiesMadeOfPieces_data()
{
    QTest::addColumn<StandInResponse>("response");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("transferEncoding");

    QTest::newRow("drip") << StandInResponse::drip("text/plain", "abc", 10) << QByteArray("abc") << QByteArray();
    // 3 << 20 is 3145728 bytes, a body that does not reach the client in one piece.
    QTest::newRow("streamed with its length")
        << StandInResponse::streamed("text/plain", 3 << 20) << QByteArray(3 << 20, 'x') << QByteArray();
    // The last argument asks for chunks; in the other rows the expected header is empty, which is
    // also what rawHeader() gives for a missing one.
    QTest::newRow("streamed chunked") << StandInResponse::streamed("text/plain", 200000, true)
                                      << QByteArray(200000, 'x') << QByteArray("chunked");
    // Small enough for Qt to inflate whole: the repeated segments make one valid stream.
    QTest::newRow("gzip bomb") << StandInResponse::gzipBomb("text/plain", 4 << 20) << QByteArray(4 << 20, '\0')
                               << QByteArray();
}

void TestStandInServer::bodiesMadeOfPieces()
{
    QFETCH(StandInResponse, response);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, transferEncoding);

    StandInServer server;
    QVERIFY(server.listen());
    // Captured by reference: response is declared before the server and so outlives it.
    server.setHandler([&](const StandInRequest &) { return response; });
    QNetworkReply *reply = get(server.baseUrl() + QStringLiteral("/"));
    // Asking for one byte more than the body has makes readUntil() wait for the end of the reply,
    // and would also reveal a byte too many.
    QVERIFY(readUntil(reply, body.size() + 1) == body);
    QVERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->rawHeader("Transfer-Encoding"), transferEncoding);
    QTRY_COMPARE(socketsOf(server), 0);
}

void TestStandInServer::endlessBodyLastsUntilTheClientLeaves()
{
    StandInServer server;
    QVERIFY(server.listen());
    server.setHandler([](const StandInRequest &) { return StandInResponse::endless("text/plain"); });
    QNetworkReply *reply = get(server.baseUrl() + QStringLiteral("/"));
    // Qt reads a chunked body ahead without bound unless told otherwise.
    reply->setReadBufferSize(64 * 1024);
    // 8 MiB is far more than the read buffer holds, so the body must keep flowing as it is read.
    QCOMPARE_GE(readUntil(reply, 8 << 20).size(), 8 << 20);
    QVERIFY(!reply->isFinished());
    QCOMPARE(reply->rawHeader("Transfer-Encoding"), QByteArray("chunked"));

    // Nothing on the server's side ends this body; it has to notice that the client has gone and
    // drop the connection.
    reply->abort();
    QTRY_COMPARE(socketsOf(server), 0);
}

void TestStandInServer::silentListener_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::newRow("http") << QStringLiteral("http");
    QTest::newRow("https") << QStringLiteral("https");
}

void TestStandInServer::silentListener()
{
    QFETCH(QString, scheme);
    StandInServer server;
    QVERIFY(server.listenSilently(scheme));
    QCOMPARE(server.baseUrl(), QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(server.port()));
    QNetworkRequest request(QUrl(server.baseUrl() + QStringLiteral("/")));
    // The server never answers, so after 200 ms without any transfer the client aborts by itself.
    // That is why the error below is a cancelled operation, well before finish() gives up.
    request.setTransferTimeout(200);
    QNetworkReply *reply = m_manager->get(request);
    QVERIFY(finish(reply));

    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    // The connection was accepted and counted although no request was read from it.
    QCOMPARE(server.connectionCount(), 1);
    QVERIFY(server.requests().isEmpty());
    // The client may keep a connection whose handshake it gave up on until it goes itself.
    m_manager.reset();
    QTRY_COMPARE(socketsOf(server), 0);
}

void TestStandInServer::hugePictureIsSmallOnTheWire()
{
    QByteArray png = StandInResponse::hugePicture().body;
    // The few bytes are the point: 5700 by 5700 is about 32 million pixels, some 130 MB when
    // decoded at 4 bytes each.
    QCOMPARE_LT(png.size(), 64 * 1024);
    QBuffer buffer(&png);
    QImageReader reader(&buffer);
    QCOMPARE(reader.format(), QByteArray("png"));
    // For a PNG the size comes from its header, so the test does not decode the picture.
    QCOMPARE(reader.size(), QSize(5700, 5700));
}

void TestStandInServer::misbehavingService()
{
    MeteogramStandIn::Options options;
    options.pageMisbehaviour = StandInResponse::Misbehaviour::RedirectToFile;
    options.pictureMisbehaviour = StandInResponse::Misbehaviour::HugePicture;
    StandInServer server;
    QVERIFY(server.listen());
    server.setHandler(MeteogramStandIn::handler(options));

    QNetworkReply *page = get(server.baseUrl() + QLatin1String(MeteogramStandIn::pagePath));
    QVERIFY(finish(page));
    // Qt does not follow a redirect from http to a file, so the reply ends with the 302 itself and
    // its Location can still be read.
    QCOMPARE(page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
    QCOMPARE(page->rawHeader("Location"), QByteArray("file:///etc/passwd"));
    QNetworkReply *picture = get(server.baseUrl() + QLatin1String(MeteogramStandIn::picturePath));
    QVERIFY(finish(picture));
    QCOMPARE(picture->readAll(), StandInResponse::hugePicture().body);
    // The other routes answer as ever.
    QNetworkReply *updateInfo = get(server.baseUrl() + QLatin1String(MeteogramStandIn::updateInfoPath));
    QVERIFY(finish(updateInfo));
    QCOMPARE(updateInfo->readAll(), options.updateInfo);
}

void TestStandInServer::parser_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("errorStatus"); // 0: a complete request

    // A header with nothing after its colon is allowed.
    const QByteArray request = "GET /a?b=1 HTTP/1.1\r\nHost: x\r\nX-Empty:\r\n\r\n";
    QTest::newRow("plain") << request << 0;
    // The body counts as part of the request, which is complete only when the 3 promised bytes are
    // there.
    QTest::newRow("with a body") << QByteArray("POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc") << 0;
    QTest::newRow("no version") << QByteArray("GET /a\r\n\r\n") << 400;
    QTest::newRow("header without colon") << QByteArray("GET / HTTP/1.1\r\nHost x\r\n\r\n") << 400;
    QTest::newRow("bad length") << QByteArray("GET / HTTP/1.1\r\nContent-Length: -1\r\n\r\n") << 400;
    // Refused for its transfer encoding with 501, not as a malformed request with 400.
    QTest::newRow("chunked body") << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
                                  << 501;
    // The head never ends, so the parser must give up at some length below these 70000 bytes
    // instead of collecting on.
    QTest::newRow("endless head") << "GET / HTTP/1.1\r\nX: " + QByteArray(70000, 'a') << 431;
}

void TestStandInServer::parser()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, errorStatus);
    using State = StandInRequestParser::State;
    const State expected = errorStatus == 0 ? State::Complete : State::Invalid;

    // Whole, and one byte per packet: the same outcome, and a request is complete only with
    // its last byte (an error may show earlier).
    StandInRequestParser whole;
    QCOMPARE(whole.feed(bytes), expected);
    StandInRequestParser split;
    qsizetype fed = 0;
    // Each pass feeds one byte; the byte that ends the loop is not counted, so fed is its index.
    // The row with a body has 42 bytes, so the loop must stop with fed at 41.
    while (fed < bytes.size() && split.feed(bytes.mid(fed, 1)) == State::Incomplete)
        ++fed;
    QCOMPARE(split.state(), expected);
    if (expected == State::Complete)
        QCOMPARE(fed, bytes.size() - 1);
    // An invalid request has no parts worth comparing; the status to answer with must be the same
    // however the bytes were split.
    if (errorStatus != 0) {
        QCOMPARE(whole.errorStatus(), errorStatus);
        QCOMPARE(split.errorStatus(), errorStatus);
        return;
    }
    QCOMPARE(whole.request().target.isEmpty(), false);
    QCOMPARE(split.request().method, whole.request().method);
    QCOMPARE(split.request().target, whole.request().target);
    QCOMPARE(split.request().headers, whole.request().headers);
}

void TestStandInServer::manyConcurrentConnections()
{
    constexpr int clients = 60;
    StandInServer server;
    QVERIFY(server.listen());
    server.setExtraDelayMs(50); // keeps every connection open at the same time
    server.setHandler([](const StandInRequest &request) { return StandInResponse::ok("text/plain", request.target); });

    // Has its full size from the start, so an index stays valid while sockets are added. It is
    // declared before them and outlives them, as their callbacks write into it.
    std::vector<QByteArray> answers(clients);
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < clients; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket *raw = socket.get();
        // Connected before connectToHost(), so no signal is missed. An answer may come in several
        // pieces, which are joined here.
        connect(raw, &QTcpSocket::readyRead, raw, [raw, &answers, i] { answers[i] += raw->readAll(); });
        connect(raw, &QTcpSocket::connected, raw,
            [raw, i] { raw->write("GET /" + QByteArray::number(i) + " HTTP/1.1\r\nHost: x\r\n\r\n"); });
        raw->connectToHost(QHostAddress::LocalHost, server.port());
        sockets.push_back(std::move(socket));
    }
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), clients, 20000);
    for (int i = 0; i < clients; ++i) {
        // The server closes after its answer, so a closed socket means that the whole answer is
        // there.
        QTRY_COMPARE(sockets[i]->state(), QAbstractSocket::UnconnectedState);
        QVERIFY2(answers[i].startsWith("HTTP/1.1 200 OK\r\n"), answers[i].constData());
        // Each client asked for its own number and gets it back as the body, so mixed-up
        // connections would show. The blank line before it makes the match cover the whole body.
        QVERIFY(answers[i].endsWith("\r\n\r\n/" + QByteArray::number(i)));
    }
    QTRY_COMPARE(socketsOf(server), 0);
}

void TestStandInServer::clientsLeavingEarly_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("requests");
    // The rows give up at three stages; only a complete head makes a request that the server
    // records.
    QTest::newRow("before sending anything") << QByteArray() << 0;
    QTest::newRow("in the middle of the head") << QByteArray("GET /slow HTTP/1.1\r\nHo") << 0;
    QTest::newRow("while the answer is delayed") << QByteArray("GET /slow HTTP/1.1\r\n\r\n") << 1;
}

void TestStandInServer::clientsLeavingEarly()
{
    QFETCH(QByteArray, sent);
    QFETCH(int, requests);

    StandInServer server;
    QVERIFY(server.listen());
    server.setHandler([](const StandInRequest &request) {
        StandInResponse response = StandInResponse::ok("text/plain", "answer");
        // Only this target is delayed, so that the client can leave before its answer; the request
        // for "/next" is answered at once.
        response.delayMs = request.target == "/slow" ? 300 : 0;
        return response;
    });
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(client.waitForConnected(5000));
    // Waits until the server has taken the connection. Without this the client could leave before
    // the server knew of it, and the later wait for 0 sockets would prove nothing.
    QTRY_COMPARE(socketsOf(server), 1);
    if (!sent.isEmpty()) {
        client.write(sent);
        QVERIFY(client.waitForBytesWritten(5000));
    }
    QTRY_COMPARE(server.requests().size(), requests);
    // Closes at once, without the orderly end that disconnectFromHost() would wait for.
    client.abort();

    QTRY_COMPARE(socketsOf(server), 0);
    // The server must still serve others after such a client.
    QNetworkReply *reply = get(server.baseUrl() + QStringLiteral("/next"));
    QVERIFY(finish(reply));
    QCOMPARE(reply->readAll(), QByteArray("answer"));
}

// Unlike the tests that need no GUI, this one draws pictures with text, and fonts in Qt need a GUI
// application object.
QTEST_MAIN(TestStandInServer)
#include "tst_standinserver.moc"
