#include "chartclock.h"
#include "charttimeaxis.h"
#include "fakeclock.h"
#include "meteogramstandin.h"
#include "realpictures.h"
#include "scopedtimezone.h"

#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

constexpr qint64 minute = 60'000;
constexpr qint64 hour = 60 * minute;

qint64 runMs(const QString &stamp)
{
    return Forecast::runTimeOf(stamp)->toMSecsSinceEpoch();
}

// A picture as the service would have sent it, shown with its top rows cropped off: none, the
// header band's 120 or any other number.
Forecast shownPicture(const QImage &downloaded, const QString &stamp, int croppedRows = 0)
{
    Forecast forecast;
    forecast.runStamp = stamp;
    forecast.pictureSize = downloaded.size();
    forecast.image = DisplayImage::fromImage(
        downloaded.copy(0, croppedRows, downloaded.width(), downloaded.height() - croppedRows));
    return forecast;
}

QImage standIn(int width, const QString &stamp)
{
    return MeteogramStandIn::picture(QStringLiteral("339"), QStringLiteral("241"), stamp, width);
}

// The stand-in's picture with some columns whitened, or moved sideways.
QImage altered(const QImage &picture, const QList<int> &whitened, int shift = 0)
{
    QImage result(picture.size(), picture.format());
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.drawImage(shift, 0, picture);
    for (int column : whitened)
        painter.fillRect(QRect(column, 0, 1, picture.height()), Qt::white);
    return result;
}

QImage plain(QSize size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A chart's time axis against a clock that stands still until the test moves it, in a time zone
// that the test chooses.
struct Fixture {
    FakeClock clock;
    ScopedTimeZone zone { "Europe/Berlin" };
    ChartClock chartClock { clock };
    ChartTimeAxis axis;

    Fixture() { axis.setClock(&chartClock); }
    // At `offset` after the run, a few ms before a minute begins: the minute's timer fires at once.
    void setTime(const QString &stamp, qint64 offset) { clock.setMillis(runMs(stamp) + offset - 20); }
};

} // namespace

// Where now and the pointer's hour lie on the service's pictures, and the pictures on which
// nothing is drawn at all.
class TestChartTimeAxis : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Columns from the service's measured axis: 540 wide, frames at 62 and 477 for the hours 1
    // and 60 after the run; 630 wide, at 68 and 561 for 1 and 78.
    void nowLine_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("age");
        QTest::addColumn<bool>("bandCropped");
        QTest::addColumn<int>("column"); // -1: no line

        QTest::newRow("540, 1 h") << 540 << hour + 20 << false << 62;
        QTest::newRow("540, 10 h") << 540 << 10 * hour << false << 125;
        QTest::newRow("540, 30 h, band cropped") << 540 << 30 * hour << true << 266;
        QTest::newRow("540, 59 h 59 min") << 540 << 59 * hour + 59 * minute << false << 477;
        QTest::newRow("540, 59 min: before the first hour") << 540 << 59 * minute << false << -1;
        QTest::newRow("540, 60 h: its forecast has ended") << 540 << 60 * hour + 20 << false << -1;
        QTest::newRow("540, 77 h") << 540 << 77 * hour << false << -1;
        QTest::newRow("540, run in the future") << 540 << -2 * hour << false << -1;
        QTest::newRow("630, 1 h") << 630 << hour + 20 << false << 68;
        QTest::newRow("630, 10 h, band cropped") << 630 << 10 * hour << true << 126;
        QTest::newRow("630, 46 h") << 630 << 46 * hour << false << 356;
        QTest::newRow("630, 77 h 30 min") << 630 << 77 * hour + 30 * minute << false << 558;
        QTest::newRow("630, 78 h: its forecast has ended") << 630 << 78 * hour + 20 << false << -1;
        QTest::newRow("630, 79 h: older than any axis") << 630 << 79 * hour << false << -1;
        QTest::newRow("630, run in the future") << 630 << -hour << false << -1;
    }

    void nowLine()
    {
        QFETCH(int, width);
        QFETCH(qint64, age);
        QFETCH(bool, bandCropped);
        QFETCH(int, column);
        const QString stamp = QStringLiteral("2026121506");
        Fixture chart;
        chart.setTime(stamp, age);
        chart.axis.setForecast(shownPicture(standIn(width, stamp), stamp, bandCropped ? 120 : 0));

        // The frame lines are found where the service draws them, whatever the age.
        const QRectF plot = chart.axis.plot();
        QCOMPARE(plot.left(), width == 540 ? 62 : 68);
        QCOMPARE(plot.right(), width == 540 ? 478 : 562);
        QCOMPARE(chart.axis.nowShown(), column >= 0);
        QCOMPARE(chart.axis.reach().isEmpty(), column < 0);
        if (column >= 0) {
            QCOMPARE(int(chart.axis.nowX()), column);
            // The veil runs from the left frame to now, and no further.
            QVERIFY(chart.axis.nowX() >= plot.left() && chart.axis.nowX() < plot.right());
        }
    }

    // On the service's own picture, band on and cropped, and stretched to the frame columns of its
    // 630-wide pictures: now at its hour's column (within a pixel), the past veiled over the whole
    // plot left of it, and the hour under the pointer named.
    void onTheServicePicture_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("bandCropped");
        QTest::addColumn<qreal>("hours"); // after the run
        QTest::addColumn<QString>("label"); // of the whole hour at or before now

        QTest::newRow("540, 10 h") << 540 << false << 10.0 << QStringLiteral("вт 14.08, 18:00 (16:00 UTC)");
        QTest::newRow("540, 30 h 30 min, band cropped")
            << 540 << true << 30.5 << QStringLiteral("ср 15.08, 14:00 (12:00 UTC)");
        QTest::newRow("540, 59 h 30 min") << 540 << false << 59.5 << QStringLiteral("чт 16.08, 19:00 (17:00 UTC)");
        QTest::newRow("630, 10 h") << 630 << false << 10.0 << QStringLiteral("вт 14.08, 18:00 (16:00 UTC)");
        QTest::newRow("630, 46 h, band cropped")
            << 630 << true << 46.0 << QStringLiteral("чт 16.08, 06:00 (04:00 UTC)");
        QTest::newRow("630, 77 h 30 min") << 630 << false << 77.5 << QStringLiteral("пт 17.08, 13:00 (11:00 UTC)");
    }

    void onTheServicePicture()
    {
        QFETCH(int, width);
        QFETCH(bool, bandCropped);
        QFETCH(qreal, hours);
        QFETCH(QString, label);
        const QString stamp = realRunStamp();
        const int left = width == 540 ? 62 : 68;
        const int right = width == 540 ? 477 : 561;
        const int lastHour = width == 540 ? 60 : 78;
        const auto columnOf = [&](qreal hour) { return left + (hour - 1) * (right - left) / (lastHour - 1); };
        Fixture chart;
        chart.setTime(stamp, qint64(hours * hour) + 20);
        chart.axis.setForecast(
            shownPicture(width == 540 ? realPicture() : realPictureAt630(), stamp, bandCropped ? 120 : 0));

        const int top = bandCropped ? 57 : 177;
        QCOMPARE(chart.axis.plot(), QRectF(left, top, right - left + 1, 603 - 57 + 1));
        QVERIFY(chart.axis.nowShown());
        QVERIFY2(qAbs(chart.axis.nowX() - columnOf(hours)) <= 1, qPrintable(QString::number(chart.axis.nowX())));

        chart.axis.setPointerX(columnOf(std::floor(hours)) + 0.5);
        QVERIFY(chart.axis.hourShown());
        QCOMPARE(chart.axis.hourLabel(), label);
        QVERIFY(qAbs(chart.axis.hourX() - columnOf(std::floor(hours))) <= 1);
    }

    // Nothing is drawn on a picture whose hours are not known: no line, no veil, no hour under the
    // pointer, no words; and nothing breaks. A picture of another size or crop whose frame lines
    // stand where the service draws them (within a pixel) has its axis.
    void knownAndUnknownPictures_data()
    {
        const QString stamp = QStringLiteral("2026121506");
        const QImage picture = standIn(540, stamp);
        QTest::addColumn<QImage>("downloaded");
        QTest::addColumn<QString>("runStamp");
        QTest::addColumn<int>("cropRows");
        QTest::addColumn<bool>("known");

        QTest::newRow("the stand-in's picture") << picture << stamp << 0 << true;
        QTest::newRow("541 wide, frames a pixel further right") << standIn(541, stamp) << stamp << 0 << true;
        QImage taller(540, picture.height() + 100, QImage::Format_RGB32);
        taller.fill(Qt::white);
        QPainter(&taller).drawImage(0, 0, picture);
        QTest::newRow("taller") << taller << stamp << 0 << true;
        QTest::newRow("cropped by 100 rows") << picture << stamp << 100 << true;
        QTest::newRow("frame lines a pixel to the right") << altered(picture, {}, 1) << stamp << 0 << true;
        QTest::newRow("no frame lines") << altered(picture, { 62, 477 }) << stamp << 0 << false;
        QTest::newRow("the right frame line missing") << altered(picture, { 477 }) << stamp << 0 << false;
        QTest::newRow("frame lines elsewhere") << altered(picture, {}, 4) << stamp << 0 << false;
        QTest::newRow("a dark picture") << plain(picture.size(), Qt::black) << stamp << 0 << false;
        QTest::newRow("a white picture") << plain(picture.size(), Qt::white) << stamp << 0 << false;
        QTest::newRow("a stamp that names no run") << picture << QStringLiteral("2026131506") << 0 << false;
        QTest::newRow("no stamp") << picture << QString() << 0 << false;
    }

    void knownAndUnknownPictures()
    {
        QFETCH(QImage, downloaded);
        QFETCH(QString, runStamp);
        QFETCH(int, cropRows);
        QFETCH(bool, known);
        Fixture chart;
        chart.setTime(QStringLiteral("2026121506"), 10 * hour);
        chart.axis.setForecast(shownPicture(downloaded, runStamp, cropRows));
        chart.axis.setPointerX(200);

        QCOMPARE(chart.axis.plot().isEmpty(), !known);
        QCOMPARE(chart.axis.nowShown(), known);
        QCOMPARE(chart.axis.reach().isEmpty(), !known);
        QCOMPARE(chart.axis.hourShown(), known);
    }

    // The hour nearest to the pointer, in the user's zone with UTC beside it, across both changes
    // of summer time.
    void hourUnderThePointer_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("runStamp");
        QTest::addColumn<qreal>("pointerX");
        QTest::addColumn<QString>("label"); // empty: none
        QTest::addColumn<int>("column");

        const QString berlin = QStringLiteral("Europe/Berlin");
        QTest::newRow("Kaliningrad, 13.3 h after the run")
            << QStringLiteral("Europe/Kaliningrad") << QStringLiteral("2026121600") << 149.0
            << QStringLiteral("ср 16.12, 15:00 (13:00 UTC)") << 146;
        // TZ as the C library reads it, whatever Qt makes of it.
        QTest::newRow("a zone nobody knows: UTC") << QStringLiteral("Foo/Bar") << QStringLiteral("2026121600") << 149.0
                                                  << QStringLiteral("ср 16.12, 13:00 (13:00 UTC)") << 146;
        QTest::newRow("a trailing space: UTC") << QStringLiteral("Europe/Moscow ") << QStringLiteral("2026121600")
                                               << 149.0 << QStringLiteral("ср 16.12, 13:00 (13:00 UTC)") << 146;
        QTest::newRow("UTC-14, 14 h ahead") << QStringLiteral("UTC-14") << QStringLiteral("2026121600") << 149.0
                                            << QStringLiteral("чт 17.12, 03:00 (13:00 UTC)") << 146;
        QTest::newRow("a POSIX rule, the first hour of summer time")
            << QStringLiteral("CET-1CEST,M3.5.0,M10.5.0/3") << QStringLiteral("2026032818") << 101.89
            << QStringLiteral("вс 29.03, 03:00 (01:00 UTC)") << 104;
        QTest::newRow("Berlin, before summer time")
            << berlin << QStringLiteral("2026032818") << 100.48 << QStringLiteral("вс 29.03, 01:00 (00:00 UTC)") << 97;
        QTest::newRow("Berlin, the first hour of summer time")
            << berlin << QStringLiteral("2026032818") << 101.89 << QStringLiteral("вс 29.03, 03:00 (01:00 UTC)") << 104;
        QTest::newRow("Berlin, the last hour of summer time")
            << berlin << QStringLiteral("2026102418") << 97.67 << QStringLiteral("вс 25.10, 02:00 (00:00 UTC)") << 97;
        QTest::newRow("Berlin, the same hour again in winter time")
            << berlin << QStringLiteral("2026102418") << 104.7 << QStringLiteral("вс 25.10, 02:00 (01:00 UTC)") << 104;
        QTest::newRow("Berlin, the hour after")
            << berlin << QStringLiteral("2026102418") << 111.74 << QStringLiteral("вс 25.10, 03:00 (02:00 UTC)") << 111;
        QTest::newRow("on the right frame's last pixel")
            << berlin << QStringLiteral("2026121600") << 477.9 << QStringLiteral("пт 18.12, 13:00 (12:00 UTC)") << 477;
        QTest::newRow("left of the plot") << berlin << QStringLiteral("2026121600") << 61.9 << QString() << -1;
        QTest::newRow("no pointer") << berlin << QStringLiteral("2026121600") << -1.0 << QString() << -1;
    }

    void hourUnderThePointer()
    {
        QFETCH(QString, zone);
        QFETCH(QString, runStamp);
        QFETCH(qreal, pointerX);
        QFETCH(QString, label);
        QFETCH(int, column);
        Fixture chart;
        chart.zone.set(zone.toUtf8());
        chart.setTime(runStamp, 10 * hour);
        chart.axis.setForecast(shownPicture(standIn(540, runStamp), runStamp));
        chart.axis.setPointerX(pointerX);

        QCOMPARE(chart.axis.hourShown(), !label.isEmpty());
        if (!label.isEmpty()) {
            QCOMPARE(chart.axis.hourLabel(), label);
            QCOMPARE(int(chart.axis.hourX()), column);
        }
        // Away from the plot, the hour goes.
        chart.axis.setPointerX(-1);
        QVERIFY(!chart.axis.hourShown());
    }

    // How far the forecast reaches beyond now: the hours that really pass, to the nearest, up to
    // the axis' last hour in the user's zone.
    void reach_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("runStamp");
        QTest::addColumn<int>("width");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("reach");

        const QString utc = QStringLiteral("UTC");
        const QString stamp = QStringLiteral("2026121600");
        const QDateTime afternoon(QDate(2026, 12, 16), QTime(14, 0), Qt::UTC);
        QTest::newRow("on the hour") << utc << stamp << 540 << afternoon
                                     << QStringLiteral("Прогноз ещё на 46 ч, до пт 18.12, 12:00");
        QTest::newRow("20 min later") << utc << stamp << 540 << afternoon.addSecs(20 * 60)
                                      << QStringLiteral("Прогноз ещё на 46 ч, до пт 18.12, 12:00");
        QTest::newRow("40 min later") << utc << stamp << 540 << afternoon.addSecs(40 * 60)
                                      << QStringLiteral("Прогноз ещё на 45 ч, до пт 18.12, 12:00");
        QTest::newRow("the last minutes")
            << utc << stamp << 540 << QDateTime(QDate(2026, 12, 18), QTime(11, 50), Qt::UTC)
            << QStringLiteral("Прогноз ещё на 1 ч, до пт 18.12, 12:00");
        QTest::newRow("Kaliningrad") << QStringLiteral("Europe/Kaliningrad") << stamp << 540 << afternoon
                                     << QStringLiteral("Прогноз ещё на 46 ч, до пт 18.12, 14:00");
        QTest::newRow("a zone nobody knows") << QStringLiteral("Europe/Moskva") << stamp << 540 << afternoon
                                             << QStringLiteral("Прогноз ещё на 46 ч, до пт 18.12, 12:00");
        QTest::newRow("UTC-14") << QStringLiteral("UTC-14") << stamp << 540 << afternoon
                                << QStringLiteral("Прогноз ещё на 46 ч, до сб 19.12, 02:00");
        QTest::newRow("630 wide") << utc << stamp << 630 << afternoon
                                  << QStringLiteral("Прогноз ещё на 64 ч, до сб 19.12, 06:00");
        QTest::newRow("across the start of summer time")
            << QStringLiteral("Europe/Berlin") << QStringLiteral("2026032800") << 540
            << QDateTime(QDate(2026, 3, 28), QTime(12, 0), Qt::UTC)
            << QStringLiteral("Прогноз ещё на 48 ч, до пн 30.03, 14:00");
    }

    void reach()
    {
        QFETCH(QString, zone);
        QFETCH(QString, runStamp);
        QFETCH(int, width);
        QFETCH(QDateTime, now);
        QFETCH(QString, reach);
        Fixture chart;
        chart.zone.set(zone.toUtf8());
        chart.clock.setMillis(now.toMSecsSinceEpoch());
        chart.axis.setForecast(shownPicture(standIn(width, runStamp), runStamp));
        QCOMPARE(chart.axis.reach(), reach);
    }

    // The line follows the clock on the minute, with no other prompt; a clock set wrong and a zone
    // changed while the chart shows leave no wrong line behind.
    void followsTheClockAndTheZone()
    {
        const QString stamp = QStringLiteral("2026121506");
        Fixture chart;
        chart.setTime(stamp, 10 * hour);
        chart.axis.setForecast(shownPicture(standIn(540, stamp), stamp));
        QCOMPARE(int(chart.axis.nowX()), 125);
        QCOMPARE(chart.axis.reach(), QStringLiteral("Прогноз ещё на 50 ч, до чт 17.12, 19:00"));

        chart.setTime(stamp, 30 * hour);
        QTRY_COMPARE(int(chart.axis.nowX()), 266);

        // Another zone: the line stays where it is, the words follow within the minute.
        chart.zone.set("Europe/Kaliningrad");
        chart.setTime(stamp, 30 * hour + minute);
        QTRY_COMPARE(chart.axis.reach(), QStringLiteral("Прогноз ещё на 30 ч, до чт 17.12, 20:00"));
        QCOMPARE(int(chart.axis.nowX()), 266);

        // A clock set back before the run: no line; set right again, the line comes back.
        chart.setTime(stamp, -2 * hour);
        QTRY_VERIFY(!chart.axis.nowShown());
        QCOMPARE(chart.axis.reach(), QString());
        chart.setTime(stamp, 46 * hour);
        QTRY_VERIFY(chart.axis.nowShown());
        QCOMPARE(int(chart.axis.nowX()), 379);

        // Past the axis' last hour, the whole forecast has gone by: no line.
        chart.setTime(stamp, 61 * hour);
        QTRY_VERIFY(!chart.axis.nowShown());
    }
};

QTEST_MAIN(TestChartTimeAxis)
#include "tst_charttimeaxis.moc"
