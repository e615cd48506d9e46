/*
 * Feeds VelocityTracker made-up motion whose speed is known and compares its estimate, in pixels
 * per second, with that speed. Times are passed in as plain milliseconds, so no test waits or
 * reads a clock. The estimate rows are built so that using a sample which should be left out
 * changes the result. The last test covers the static flingVelocity(), which turns a velocity into
 * the one to fling with.
 */
#include "velocitytracker.h"

#include <QLineF>
#include <QTest>

#include <functional>

namespace {

using Samples = QList<std::pair<qint64, QPointF>>;

// `count` samples `stepMs` apart from `startMs`, at the positions `path` gives for each time.
Samples sampled(qint64 startMs, int count, qint64 stepMs, const std::function<QPointF(qint64)> &path)
{
    Samples samples;
    for (int i = 0; i < count; ++i) {
        // The last sample lies at startMs + (count - 1) * stepMs: ten samples 10 ms apart from 0
        // end at 90 ms, not 100.
        const qint64 timeMs = startMs + i * stepMs;
        samples.append({ timeMs, path(timeMs) });
    }
    return samples;
}

// Motion at a constant velocity (pixels per second) that passes `at` at time `atMs`.
std::function<QPointF(qint64)> steady(QPointF perSecond, qint64 atMs = 0, QPointF at = {})
{
    // Captured by value, because the returned function outlives the parameters. At 1200 px/s, 50
    // ms gives 1200 * 0.05 = 60 px.
    return [=](qint64 timeMs) { return at + perSecond * ((timeMs - atMs) / 1000.0); };
}

} // namespace

class TestVelocityTracker : public QObject {
    Q_OBJECT

private slots:
    void estimate_data()
    {
        QTest::addColumn<Samples>("samples");
        QTest::addColumn<qint64>("releaseMs");
        QTest::addColumn<QPointF>("expected");

        QTest::newRow("steady, x and y") << sampled(0, 10, 10, steady({ 1200, -700 })) << qint64(95)
                                         << QPointF(1200, -700);
        // x = 0.01 t^2 px: the speed at the last sample (t = 90 ms) is 1.8 px/ms, twice the mean.
        QTest::newRow("speeding up: slope at the last sample")
            << sampled(0, 10, 10, [](qint64 t) { return QPointF(0.01 * t * t, 0); }) << qint64(95) << QPointF(1800, 0);
        QTest::newRow("two samples") << sampled(0, 2, 10, steady({ 0, 2000 })) << qint64(10) << QPointF(0, 2000);
        QTest::newRow("one sample") << sampled(0, 1, 10, steady({ 0, 2000 })) << qint64(0) << QPointF();
        // The last sample is at 90 ms. A release 41 ms later counts as rest and gives zero, while
        // the next row's 40 ms still keeps the full speed.
        QTest::newRow("rest before release") << sampled(0, 10, 10, steady({ 0, 2000 })) << qint64(90 + 41) << QPointF();
        QTest::newRow("release within the rest allowance")
            << sampled(0, 10, 10, steady({ 0, 2000 })) << qint64(90 + 40) << QPointF(0, 2000);

        // Continuous paths whose speed changes: only the latest part may count.
        const auto fastThenSlow = [](qint64 kinkMs, QPointF fast, QPointF slow) {
            // The slow leg starts where the fast one ends, so the speed changes at the kink
            // without a jump in position.
            return
                [=](qint64 t) { return t <= kinkMs ? steady(fast)(t) : steady(slow, kinkMs, steady(fast)(kinkMs))(t); };
        };
        // With a release at 250 ms the samples from 150 ms on count, all past the kink at 145. The
        // one at 140 ms would bring in the fast leg.
        QTest::newRow("samples older than 100 ms are ignored")
            << sampled(0, 26, 10, fastThenSlow(145, { 4000, 0 }, { 1000, 0 })) << qint64(250) << QPointF(1000, 0);
        // The samples end at 78 ms, so the latest 20 start at 40 ms, right at the kink. All 40 are
        // younger than 100 ms, so the age limit cannot be what drops the others.
        QTest::newRow("only the latest 20 samples count")
            << sampled(0, 40, 2, fastThenSlow(40, { 3000, 0 }, { 600, 0 })) << qint64(78) << QPointF(600, 0);
        // The first run ends at 50 ms and 150 px, the second starts at 110 ms and 1000 px.
        // Measuring across that 60 ms gap would count the jump as speed.
        Samples paused = sampled(0, 6, 10, steady({ 3000, 0 }));
        paused.append(sampled(110, 3, 10, steady({ 500, 0 }, 110, { 1000, 0 })));
        QTest::newRow("a pause splits the motion") << paused << qint64(130) << QPointF(500, 0);
        // 20 px in 10 ms is 2000 px/s; keeping the earlier sample would give 1000.
        QTest::newRow("a later sample in the same millisecond wins")
            << Samples { { 0, { 0, 0 } }, { 10, { 0, 10 } }, { 10, { 0, 20 } } } << qint64(10) << QPointF(0, 2000);
    }

    void estimate()
    {
        QFETCH(Samples, samples);
        QFETCH(qint64, releaseMs);
        QFETCH(QPointF, expected);

        VelocityTracker tracker;
        for (const auto &[timeMs, position] : samples)
            tracker.addSample(timeMs, position);
        const QPointF actual = tracker.estimate(releaseMs);
        // The distance between the two points is tested, since the estimate is floating-point work
        // and need not match exactly.
        QVERIFY2(QLineF(actual, expected).length() < 1e-6,
            qPrintable(QStringLiteral("%1, %2").arg(actual.x()).arg(actual.y())));
    }

    void scalarAndClear()
    {
        VelocityTracker tracker;
        for (qint64 timeMs = 0; timeMs <= 100; timeMs += 10)
            tracker.addSample(timeMs, 1.0 + timeMs / 200.0);
        // The value rises from 1.0 to 1.5 in 100 ms, which is 5 per second. A scalar sample goes
        // into x and leaves y at zero.
        QCOMPARE(tracker.estimate(100), QPointF(5.0, 0.0));

        tracker.clear();
        QCOMPARE(tracker.estimate(100), QPointF());
    }

    void flingVelocity_data()
    {
        QTest::addColumn<QPointF>("velocity");
        QTest::addColumn<QPointF>("expected");

        // The limits apply to the length of the vector, not to x and y apart. This one is about
        // 49.2 long and becomes zero, while exactly 50 is kept.
        QTest::newRow("too slow to fling") << QPointF(30, -39) << QPointF();
        QTest::newRow("slowest fling") << QPointF(0, 50) << QPointF(0, 50);
        QTest::newRow("fast") << QPointF(-3000, 4000) << QPointF(-3000, 4000);
        // The length is 10000 and the cap 8000, so both parts are scaled by 0.8.
        QTest::newRow("too fast: capped, direction kept") << QPointF(6000, -8000) << QPointF(4800, -6400);
    }

    void flingVelocity()
    {
        QFETCH(QPointF, velocity);
        QFETCH(QPointF, expected);
        QCOMPARE(VelocityTracker::flingVelocity(velocity), expected);
    }
};

QTEST_APPLESS_MAIN(TestVelocityTracker)
#include "tst_velocitytracker.moc"
