/*
 * Table-driven checks of the rules behind the forecast page: when a swipe reloads, which mask a
 * picture gets and where it is drawn, how a run stamp is parsed, and what the line under the
 * heading says. Qt Test pairs a slot with the _data slot of the same name and calls it once per
 * row, so a column's name and type must match the QFETCH that reads it. The rows share no state: a
 * test builds its objects anew and compares them with the row's literal results.
 */
#include "blendmodepainter.h"
#include "forecasttexts.h"
#include "forecastview.h"
#include "logcapture.h"
#include "scopedtimezone.h"
#include "swipetoreload.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <limits>

namespace {
// Fed in as the scale velocity of one-pointer rows and as an amendment. It is unequal to every
// number, itself included, so a comparison with 0 does not catch it.
constexpr qreal notANumber = std::numeric_limits<qreal>::quiet_NaN();
}

class TestForecastView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void swipeRule_data()
    {
        QTest::addColumn<QList<int>>("pointers"); // the start report's count, then the updates'
        QTest::addColumn<QPointF>("velocity");
        QTest::addColumn<qreal>("scaleVelocity");
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("reloads");
        const QString reload = QStringLiteral(">>> Swipe Down (Reload) <<<");
        const QString swipe = QStringLiteral(">>> Swipe Down <<<");
        // The limit is strict: 1001 downward reloads, while exactly 1000 is still a plain swipe,
        // logged without a reload.
        QTest::newRow("one pointer, 1001 down")
            << QList<int> { 1, 1 } << QPointF(0, 1001) << notANumber << reload << true;
        QTest::newRow("one pointer, 1000 down")
            << QList<int> { 1, 1 } << QPointF(0, 1000) << notANumber << swipe << false;
        QTest::newRow("one pointer, 999 down")
            << QList<int> { 1, 1 } << QPointF(0, 999) << notANumber << swipe << false;
        QTest::newRow("fast up") << QList<int> { 1, 1 } << QPointF(0, -4000) << notANumber << swipe << false;
        QTest::newRow("fast sideways") << QList<int> { 1, 1 } << QPointF(4000, 0) << notANumber << swipe << false;
        // Only a scale velocity of exactly 0 silences a gesture, as the last row shows. A
        // comparison with a tolerance would take 1e-12 for 0 and lose this reload.
        QTest::newRow("rounding residue") << QList<int> { 1 } << QPointF(0, 2000) << 1e-12 << reload << true;
        QTest::newRow("pinch ending fast down") << QList<int> { 2, 2 } << QPointF(0, 3000) << 0.5 << QString() << false;
        // The start report counts one pointer and the update two, so the handler has to look for a
        // pinch in the updates as well as at the start.
        QTest::newRow("pinch recognised in an update")
            << QList<int> { 1, 2 } << QPointF(0, 3000) << 0.5 << QString() << false;
        // A pinch means exactly two pointers, not two or more: three fingers at the same speed and
        // scale velocity reload.
        QTest::newRow("three fingers") << QList<int> { 3, 3 } << QPointF(0, 3000) << 0.5 << reload << true;
        QTest::newRow("wheel step") << QList<int> { 0, 0 } << QPointF(0, 0) << 0.0 << QString() << false;
        QTest::newRow("zoom velocity exactly 0") << QList<int> { 1 } << QPointF(0, 3000) << 0.0 << QString() << false;
    }

    void swipeRule()
    {
        QFETCH(QList<int>, pointers);
        QFETCH(QPointF, velocity);
        QFETCH(qreal, scaleVelocity);
        QFETCH(QString, log);
        QFETCH(bool, reloads);

        SwipeToReload handlers;
        QSignalSpy reloadRequested(&handlers, &SwipeToReload::reloadRequested);
        LogCapture capture;
        handlers.started(pointers.first());
        // The first count went to started(), so the updates begin at index 1; a row with a single
        // count sends none.
        for (qsizetype i = 1; i < pointers.size(); ++i)
            handlers.updated(pointers.at(i));
        handlers.ended(velocity, scaleVelocity);
        QCOMPARE(reloadRequested.size(), reloads ? 1 : 0);
        // The whole log is compared, so a gesture that must stay silent fails the test if it
        // writes even one line.
        QCOMPARE(capture.lines(), log.isEmpty() ? QStringList() : QStringList { log });

        // The flag is cleared by every end: the next one-pointer swipe counts again.
        capture.clear();
        handlers.started(1);
        handlers.ended(QPointF(0, 1500), notANumber);
        QCOMPARE(capture.lines(), QStringList { QStringLiteral(">>> Swipe Down (Reload) <<<") });
    }

    void maskChoice_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("mask");
        QTest::newRow("540") << 540 << QStringLiteral("assets/images/mgram_mask_540.png");
        QTest::newRow("630") << 630 << QStringLiteral("assets/images/mgram_mask_630.png");
        // Widths are matched exactly, not by the nearest size: 541 gets the fallback mask although
        // 540 has one of its own.
        QTest::newRow("541") << 541 << QStringLiteral("assets/images/transp_mask.png");
        QTest::newRow("0") << 0 << QStringLiteral("assets/images/transp_mask.png");
        QTest::newRow("1080") << 1080 << QStringLiteral("assets/images/transp_mask.png");
    }

    void maskChoice()
    {
        QFETCH(int, width);
        QFETCH(QString, mask);
        QCOMPARE(ForecastView::maskFor(width), mask);
    }

    void verticalAmendment_data()
    {
        QTest::addColumn<bool>("advRemoved");
        QTest::addColumn<int>("pictureHeight");
        QTest::addColumn<QString>("logged");
        // With the band removed the height plays no part: 700 rows still give 0.
        QTest::newRow("band removed") << true << 700 << QStringLiteral("0.0");
        QTest::newRow("600 rows") << false << 600 << QStringLiteral("5.0");
        // The amendment is the picture's height divided by 120: 500 / 120 = 4.1666…, 600 / 120 = 5
        // and 60 / 120 = 0.5.
        QTest::newRow("500 rows") << false << 500 << QStringLiteral("4.166666666666667");
        QTest::newRow("no picture") << false << 0 << QStringLiteral("0.0");
        QTest::newRow("60 rows") << false << 60 << QStringLiteral("0.5");
    }

    void verticalAmendment()
    {
        QFETCH(bool, advRemoved);
        QFETCH(int, pictureHeight);
        QFETCH(QString, logged);
        // Comparing the text checks the number and its printed form together: a whole number keeps
        // its «.0», and a fraction gets no more digits than it needs.
        QCOMPARE(ForecastView::shortestDecimal(ForecastView::verticalAmendmentFor(advRemoved, pictureHeight)), logged);
    }

    void maskRectangle_data()
    {
        QTest::addColumn<qreal>("verticalAmendment");
        QTest::addColumn<QRectF>("rect");
        const QSizeF area(400, 500);
        QTest::newRow("0: the whole area") << 0.0 << QRectF(0, 0, 400, 500);
        // The top edge is the area's height divided by the amendment, 500 / 5 = 100, and the
        // remaining 400 are the rectangle's height.
        QTest::newRow("5.0: from 100 down") << 5.0 << QRectF(0, 100, 400, 400);
        // Here the quotient, 500 / 0.5 = 1000, lies beyond the area; the rectangle starts at the
        // bottom edge and keeps the full height, so none of it shows.
        QTest::newRow("0.5: wholly below the area") << 0.5 << QRectF(0, 500, 400, 500);
        QTest::newRow("negative") << -2.0 << QRectF(0, 0, 400, 500);
        QTest::newRow("not a number") << notANumber << QRectF(0, 0, 400, 500);
    }

    void maskRectangle()
    {
        QFETCH(qreal, verticalAmendment);
        QFETCH(QRectF, rect);
        // The size repeats the area of the data function; the expected rectangles hold for 400 by
        // 500 alone.
        QCOMPARE(BlendModePainter::destinationRect(QSizeF(400, 500), verticalAmendment), rect);
    }
    void runTime_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("run"); // ISO 8601; empty: nothing
        QTest::newRow("a run") << QStringLiteral("2025120618") << QStringLiteral("2025-12-06T18:00:00Z");
        QTest::newRow("a leap day") << QStringLiteral("2024022900") << QStringLiteral("2024-02-29T00:00:00Z");
        QTest::newRow("9 digits") << QStringLiteral("202512061") << QString();
        QTest::newRow("11 digits") << QStringLiteral("20251206180") << QString();
        // Ten characters long, like the row with a sign below, so a check of the length alone
        // would let both through; the characters must be digits too.
        QTest::newRow("separators") << QStringLiteral("2025-12-06") << QString();
        QTest::newRow("a sign") << QStringLiteral("+025120618") << QString();
        // Ten digits are not enough either: this row and the next two name a month, a day and an
        // hour that do not exist.
        QTest::newRow("month 13") << QStringLiteral("2025130118") << QString();
        QTest::newRow("29 February of a common year") << QStringLiteral("2025022918") << QString();
        QTest::newRow("hour 24") << QStringLiteral("2025120624") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void runTime()
    {
        QFETCH(QString, stamp);
        QFETCH(QString, run);
        const auto runTime = Forecast::runTimeOf(stamp);
        if (run.isEmpty()) {
            QVERIFY(!runTime);
            // Any run at all would still be running at the epoch.
            QVERIFY(!Forecast::isRunning(stamp, 0));
            return;
        }
        QVERIFY(runTime);
        QCOMPARE(runTime->toString(Qt::ISODate), run);
        // The forecast covers 48 hours from its run.
        const qint64 runMs = runTime->toMSecsSinceEpoch();
        QVERIFY(Forecast::isRunning(stamp, runMs));
        // The end is exclusive: 47 h 59 min after the run it is still running, at 48 h sharp it no
        // longer is.
        QVERIFY(Forecast::isRunning(stamp, runMs + (47 * 60 + 59) * 60 * 1000));
        QVERIFY(!Forecast::isRunning(stamp, runMs + 48 * 60 * 60 * 1000));
    }

    // The line under the heading, in the user's time zone (Kaliningrad: UTC+2).
    void runLine_data()
    {
        QTest::addColumn<QString>("runStamp");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("line");
        QTest::newRow("this run's chart")
            << QStringLiteral("2026121506") << false << QStringLiteral("Расчёт 15.12.2026 06 UTC · загружен в 09:41");
        // A kept chart leaves its run out even though the stamp is known, and gives the date of
        // loading along with the time.
        QTest::newRow("a kept chart") << QStringLiteral("2026121506") << true
                                      << QStringLiteral("сохранённый прогноз, загружен 15.12 в 09:41");
        QTest::newRow("a page without a run") << QString() << false << QStringLiteral("загружен в 09:41");
    }

    void runLine()
    {
        QFETCH(QString, runStamp);
        QFETCH(bool, kept);
        QFETCH(QString, line);
        Forecast shown;
        // The line is written in local time, so the process's zone is set for the test; otherwise
        // 09:41 would depend on the machine.
        const ScopedTimeZone zone("Europe/Kaliningrad");
        const QTimeZone kaliningrad("Europe/Kaliningrad");
        QVERIFY(kaliningrad.isValid());
        // A Forecast with nothing loaded gives an empty line.
        QCOMPARE(ForecastTexts::runLine(shown), QString());

        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::white);
        shown.image = DisplayImage::fromImage(picture);
        shown.runStamp = runStamp;
        shown.kept = kept;
        // The 59 seconds show that the minute is cut, not rounded: the line says 09:41, not 09:42.
        shown.loadedAtMs = QDateTime(QDate(2026, 12, 15), QTime(9, 41, 59), kaliningrad).toMSecsSinceEpoch();
        QCOMPARE(ForecastTexts::runLine(shown), line);
    }
};

QTEST_MAIN(TestForecastView)
#include "tst_forecastview.moc"
