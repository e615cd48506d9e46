/*
 * Drives a ZoomPanView in a shown window with synthetic mouse, touch and wheel events, then checks
 * the interactions it reports, its zoom and offset, and the glide that follows a release. Before
 * each test, init() builds a fresh scene and records the view's interaction signals in m_reports
 * and m_ends. The gesture helpers turn lists of points into events and move time on through
 * advance(), so that velocities come out as predictable numbers. Glides run on the event loop
 * instead, so the tests wait for them with the QTRY macros. cleanup() destroys the window and the
 * scene with it.
 */
#include "zoompanview.h"

#include <QAbstractAnimation>
#include <QLineF>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <memory>
#include <utility>

// A statically linked QML plugin has to be named in the code, or the linker may drop it and
// "import Meteogram" in the scene would fail.
Q_IMPORT_QML_PLUGIN(MeteogramPlugin)

namespace {

// Expected offsets and gesture paths are worked out from this size: the centre is (200, 150), and
// at zoom z the offset ranges from (400 - 400z, 300 - 300z) to (0, 0).
constexpr QSize kWindowSize(400, 300);

// The view fills the window. Tap handlers around it and inside it stand for the application's
// tap and double-tap detectors.
const char kScene[] = R"(
import QtQuick
import Meteogram

Item {
    id: root
    property int taps: 0
    property int doubleTaps: 0
    TapHandler { onTapped: root.taps++ }
    ZoomPanView {
        objectName: "view"
        anchors.fill: parent
        maxScale: 5
        TapHandler { onDoubleTapped: root.doubleTaps++ }
        Rectangle { objectName: "picture"; anchors.fill: parent; color: "steelblue" }
    }
}
)";

// Stamps every touch event that reaches the window with the test's own time: the view computes
// velocities from event times, which must not depend on how fast the test runs. (QTest gives
// touch events the wall-clock time; mouse events get QTest's own clock, advanced by each call's
// delay, which the test sets.)
class TouchClock : public QObject {
public:
    // In milliseconds. Only advance() changes it, and it is not reset between tests, so touch
    // times keep growing over the whole run.
    qint64 now = 1000;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            static_cast<QTouchEvent *>(event)->setTimestamp(quint64(now));
            break;
        default:
            break;
        }
        // The event is only restamped, not consumed: returning true would keep it from the window.
        return false;
    }
};

enum class Input { Mouse, Touch };
// The Keys gestures call zoomBy() directly; no key events are sent.
enum class Gesture { WheelIn, WheelOut, PinchOpen, PinchClose, KeysIn, KeysOut };

// What one interactionEnded signal carried. velocity is in px/s; scaleVelocity is NaN after a
// one-pointer drag, exactly 0 after a wheel step and positive after a pinch that opens.
struct End {
    QPointF velocity;
    qreal scaleVelocity;
};

// from, from + step, ... : steps + 1 positions.
QList<QPoint> line(QPoint from, QPoint step, int steps)
{
    QList<QPoint> path;
    // The bound is inclusive, so line({ 300, 150 }, { -20, 0 }, 8) gives nine points, from x = 300
    // down to x = 140.
    for (int i = 0; i <= steps; ++i)
        path.append(from + step * i);
    return path;
}

// Reports with repeated updates counted once, so that a gesture's shape reads at a glance.
QStringList collapsed(const QStringList &reports)
{
    QStringList shape;
    for (const QString &report : reports) {
        // Only neighbours are compared, so a second interaction keeps its own entries: "start 1",
        // "update 1", "update 1", "end" becomes "start 1", "update 1", "end", and a later "start
        // 1" is still added.
        if (shape.isEmpty() || shape.constLast() != report)
            shape.append(report);
    }
    return shape;
}

// Compares by distance instead of by coordinate. The default tolerance suits velocities in px/s;
// offsets are checked with a much tighter one.
bool near(QPointF actual, QPointF expected, qreal tolerance = 0.01)
{
    return QLineF(actual, expected).length() < tolerance;
}

} // namespace

// Declared at global scope, as the macro requires, so that the enums can be columns of the test
// data tables.
Q_DECLARE_METATYPE(Input)
Q_DECLARE_METATYPE(Gesture)

class TestZoomPanView : public QObject {
    Q_OBJECT

private:
    // Declared before m_window, as is m_touchClock, so both outlive the window that uses them:
    // members are destroyed in reverse order.
    std::unique_ptr<QPointingDevice> m_touchscreen;
    TouchClock m_touchClock;
    // Milliseconds passed since the last mouse event, collected by advance() until mouseDelay()
    // takes them.
    int m_mouseDelay = 0;
    std::unique_ptr<QQuickView> m_window;
    // m_root and m_view belong to the window's item tree. They dangle once cleanup() has run,
    // until init() sets them again.
    QQuickItem *m_root = nullptr;
    ZoomPanView *m_view = nullptr;
    // One entry for each signal, in order of arrival: "start N", "update N" or "end", where N is
    // the number of pointers, 0 for the wheel.
    QStringList m_reports;
    QList<End> m_ends;

    QWindow *window() const { return m_window.get(); }
    int taps() const { return m_root->property("taps").toInt(); }
    // Finds the view's animation by type, since the test has no other access to it. It searches
    // the view's descendants at any depth, so a further animation inside the view could be found
    // in its place.
    QAbstractAnimation *glide() const { return m_view->findChild<QAbstractAnimation *>(); }
    // Moves both clocks, so a test need not know which device sends the next event. No real time
    // passes here.
    void advance(int ms)
    {
        m_touchClock.now += ms;
        m_mouseDelay += ms;
    }

    // The time since the last mouse event, for QTest's mouse clock.
    int mouseDelay() { return std::exchange(m_mouseDelay, 0); }

    void press(Input input, QPoint at)
    {
        if (input == Input::Mouse)
            QTest::mousePress(window(), Qt::LeftButton, {}, at, mouseDelay());
        else
            QTest::touchEvent(window(), m_touchscreen.get()).press(0, at);
    }

    void move(Input input, QPoint to)
    {
        if (input == Input::Mouse)
            QTest::mouseMove(window(), to, mouseDelay());
        else
            QTest::touchEvent(window(), m_touchscreen.get()).move(0, to);
    }

    void release(Input input, QPoint at)
    {
        if (input == Input::Mouse)
            QTest::mouseRelease(window(), Qt::LeftButton, {}, at, mouseDelay());
        else
            QTest::touchEvent(window(), m_touchscreen.get()).release(0, at);
    }

    // One pointer pressed at the start of the path and moved through the rest, one event every
    // stepMs, released holdMs after the last move.
    void stroke(Input input, const QList<QPoint> &path, int stepMs, int holdMs = 10)
    {
        // The path needs at least one point. With a single point the loop is skipped and the
        // stroke is a click or a tap.
        press(input, path.first());
        for (qsizetype i = 1; i < path.size(); ++i) {
            advance(stepMs);
            move(input, path.at(i));
        }
        // The hold decides whether a drag ends as a fling: after 10 ms the velocity is still that
        // of the moves, after 60 ms the tests expect zero.
        advance(holdMs);
        release(input, path.last());
    }

    // Fingers pressed at the starts of their paths, moved through the rest together every 10 ms,
    // lifted together 10 ms after the last move.
    void touchStrokes(const QList<QList<QPoint>> &paths)
    {
        {
            // The sequence sends one event for all its points when it goes out of scope. The inner
            // block makes that happen before the first advance(10), so the press gets its own
            // time.
            auto touches = QTest::touchEvent(window(), m_touchscreen.get());
            for (int finger = 0; finger < paths.size(); ++finger)
                touches.press(finger, paths.at(finger).first());
        }
        // The first path sets the number of moves, so all paths must be at least as long as it,
        // and there must be at least one.
        for (qsizetype i = 1; i < paths.first().size(); ++i) {
            advance(10);
            auto touches = QTest::touchEvent(window(), m_touchscreen.get());
            for (int finger = 0; finger < paths.size(); ++finger)
                touches.move(finger, paths.at(finger).at(i));
        }
        advance(10);
        auto touches = QTest::touchEvent(window(), m_touchscreen.get());
        for (int finger = 0; finger < paths.size(); ++finger)
            touches.release(finger, paths.at(finger).last());
    }

    // `count` fingers evenly around the window's centre, moving from radius `from` to radius `to`
    // in steps of 10 px.
    static QList<QList<QPoint>> spread(int count, int from, int to)
    {
        QList<QList<QPoint>> paths;
        // The radii must differ by at least 10, because steps is a divisor below. From 30 to 110
        // there are 8 steps.
        const int steps = qAbs(to - from) / 10;
        for (int finger = 0; finger < count; ++finger) {
            const qreal angle = 2 * M_PI * finger / count;
            QList<QPoint> path;
            for (int i = 0; i <= steps; ++i) {
                const qreal radius = from + (to - from) * i / qreal(steps);
                // Rounded to whole pixels because the touch helpers take QPoint. With two fingers
                // and radii 30 to 110, finger 0 goes from (230, 150) to (310, 150) and finger 1
                // from (170, 150) to (90, 150).
                path.append(QPoint(200, 150) + QPointF(radius * std::cos(angle), radius * std::sin(angle)).toPoint());
            }
            paths.append(path);
        }
        return paths;
    }

    // Sends the event directly, so the view has handled it when this returns. An angleDelta of 120
    // is one notch of an ordinary wheel; there is no pixel delta and no scroll phase, as with a
    // plain mouse.
    void wheel(QPoint at, QPoint angleDelta)
    {
        QWheelEvent event(at, m_window->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window(), &event);
    }

    // A left drag at 2000 px/s, well inside the bounds when zoomed in 4 times.
    void flingLeft(Input input)
    {
        // Zooming about the centre puts x at 200 - 4 * 200 = -600, midway between the bounds -1200
        // and 0, which leaves room to drag and then glide.
        m_view->zoomBy(4);
        // 20 px every 10 ms gives the 2000 px/s checked below. The glide may already be running
        // when this returns.
        stroke(input, line({ 300, 150 }, { -20, 0 }, 8), 10);
        QCOMPARE(m_ends.size(), 1);
        QVERIFY(near(m_ends.first().velocity, { -2000, 0 }));
    }

private slots:
    void initTestCase()
    {
        // Every move reaches the view as its own event: the window would otherwise merge the moves
        // of one frame, and the velocity fit would see fewer samples than the test sends.
        qputenv("QML_NO_TOUCH_COMPRESSION", "1");
        // The caller of createTouchDevice() owns the device, hence the unique_ptr.
        m_touchscreen.reset(QTest::createTouchDevice());
    }

    void init()
    {
        m_window = std::make_unique<QQuickView>();
        m_window->resize(kWindowSize);
        // The filter has to be in place before any touch is sent, or the event would keep its
        // wall-clock time.
        m_window->installEventFilter(&m_touchClock);
        QQmlComponent component(m_window->engine());
        component.setData(kScene, QUrl());
        m_root = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(m_root, qPrintable(component.errorString()));
        // Two parents are needed: the QObject parent owns the scene, so that it goes with the
        // window, and the visual parent makes it show and take input.
        m_root->setParent(m_window->contentItem());
        m_root->setParentItem(m_window->contentItem());
        // The scene is created by hand and not loaded by the QQuickView, so nothing else gives its
        // root a size.
        m_root->setSize(kWindowSize);
        m_view = m_root->findChild<ZoomPanView *>(QStringLiteral("view"));
        QVERIFY(m_view);

        m_reports.clear();
        m_ends.clear();
        // Connected anew for each test, because the connections vanish with the view that
        // cleanup() destroys.
        connect(m_view, &ZoomPanView::interactionStarted, this,
            [this](int pointers) { m_reports.append(QStringLiteral("start %1").arg(pointers)); });
        connect(m_view, &ZoomPanView::interactionUpdated, this,
            [this](int pointers) { m_reports.append(QStringLiteral("update %1").arg(pointers)); });
        connect(m_view, &ZoomPanView::interactionEnded, this, [this](QPointF velocity, qreal scaleVelocity) {
            m_reports.append(QStringLiteral("end"));
            m_ends.append({ velocity, scaleVelocity });
        });

        m_window->show();
        // Input is sent to a window that is on screen, so each test waits for that first.
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }

    // Deleting the window also ends a glide that a test left running, so it cannot reach into the
    // next test.
    void cleanup() { m_window.reset(); }

    void contentFillsTheViewAndTakesItsChildren()
    {
        auto *picture = m_root->findChild<QQuickItem *>(QStringLiteral("picture"));
        QVERIFY(picture);
        // The scene declares the picture as a direct child of the view; the view must have placed
        // it in its content item, the one that is scaled and moved.
        QCOMPARE(picture->parentItem(), m_view->contentItem());
        QCOMPARE(picture->size(), QSizeF(kWindowSize));
        QVERIFY(m_view->clip());

        // The bounds follow the size: zoomed in 2 times about the centre, then made smaller.
        m_view->zoomBy(2);
        // The centre stays in place: 200 - 2 * 200 = -200 and 150 - 2 * 150 = -150.
        QCOMPARE(m_view->offset(), QPointF(-200, -150));
        m_root->setSize(QSizeF(200, 100));
        QCOMPARE(m_view->contentItem()->size(), QSizeF(200, 100));
        // At zoom 2 the smaller view allows offsets down to (-200, -100). So x stays where it was,
        // exactly on its bound, while y is pulled in from -150.
        QCOMPARE(m_view->offset(), QPointF(-200, -100));
    }

    void oneFingerOrMouseDragReports_data()
    {
        QTest::addColumn<Input>("input");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("step");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<QPointF>("velocity");

        const QPoint top(200, 40);
        QTest::newRow("touch, fast down") << Input::Touch << top << QPoint(0, 20) << 8 << 10 << 10 << QPointF(0, 2000);
        QTest::newRow("mouse, fast down") << Input::Mouse << top << QPoint(0, 20) << 8 << 10 << 10 << QPointF(0, 2000);
        QTest::newRow("mouse, fast left")
            << Input::Mouse << QPoint(360, 150) << QPoint(-15, 0) << 8 << 10 << 10 << QPointF(-1500, 0);
        // 1 px every 30 ms is about 33 px/s, a drag too slow to count as a fling, so the reported
        // velocity is zero.
        QTest::newRow("touch, slow down") << Input::Touch << top << QPoint(0, 1) << 20 << 30 << 30 << QPointF();
        // The same fast moves as above, but 60 ms without movement before the release brings the
        // velocity to zero.
        QTest::newRow("touch, rest before release")
            << Input::Touch << top << QPoint(0, 20) << 8 << 10 << 60 << QPointF();
        QTest::newRow("mouse, rest before release")
            << Input::Mouse << top << QPoint(0, 20) << 8 << 10 << 60 << QPointF();
    }

    void oneFingerOrMouseDragReports()
    {
        QFETCH(Input, input);
        QFETCH(QPoint, from);
        QFETCH(QPoint, step);
        QFETCH(int, steps);
        QFETCH(int, stepMs);
        QFETCH(int, holdMs);
        QFETCH(QPointF, velocity);

        // A drag is one interaction: the start, its updates and a single end. The number of
        // updates is left open by collapsed().
        stroke(input, line(from, step, steps), stepMs, holdMs);

        QCOMPARE(collapsed(m_reports), QStringList({ "start 1", "update 1", "end" }));
        QVERIFY2(near(m_ends.first().velocity, velocity),
            qPrintable(QStringLiteral("%1, %2").arg(m_ends.first().velocity.x()).arg(m_ends.first().velocity.y())));
        QVERIFY(std::isnan(m_ends.first().scaleVelocity));
        // The outer tap handler must not take a drag for a tap.
        QCOMPARE(taps(), 0);
    }

    void pinchReports_data()
    {
        QTest::addColumn<int>("fingers");
        QTest::newRow("two fingers") << 2;
        QTest::newRow("three fingers") << 3;
    }

    void pinchReports()
    {
        QFETCH(int, fingers);

        // The fingers go down and up in shared events, so the first report already has the full
        // count and there is just one end.
        touchStrokes(spread(fingers, 30, 110));

        const QString count = QString::number(fingers);
        QCOMPARE(collapsed(m_reports), QStringList({ "start " + count, "update " + count, "end" }));
        QVERIFY(std::isfinite(m_ends.first().scaleVelocity));
        QVERIFY(m_ends.first().scaleVelocity > 0);
        QVERIFY(m_view->zoom() > 1);
        QCOMPARE(taps(), 0);
    }

    void liftingAFingerOfAPinchStartsAnotherInteraction()
    {
        {
            auto touches = QTest::touchEvent(window(), m_touchscreen.get());
            touches.press(0, { 150, 100 }).press(1, { 250, 100 });
        }
        // Finger 0 moves left to x = 110 and finger 1 right to x = 290, which makes this part a
        // pinch.
        for (int i = 1; i <= 4; ++i) {
            advance(10);
            QTest::touchEvent(window(), m_touchscreen.get())
                .move(0, { 150 - 10 * i, 100 })
                .move(1, { 250 + 10 * i, 100 });
        }
        advance(10);
        // A touchscreen reports the fingers that stay down along with the one that lifts.
        QTest::touchEvent(window(), m_touchscreen.get()).release(1, { 290, 100 }).stationary(0);
        for (int i = 1; i <= 5; ++i) {
            advance(10);
            QTest::touchEvent(window(), m_touchscreen.get()).move(0, { 110, 100 + 20 * i });
        }
        advance(10);
        QTest::touchEvent(window(), m_touchscreen.get()).release(0, { 110, 200 });

        QCOMPARE(collapsed(m_reports), QStringList({ "start 2", "update 2", "end", "start 1", "update 1", "end" }));
        QVERIFY(std::isfinite(m_ends.at(0).scaleVelocity));
        // The remaining finger moves 20 px down every 10 ms. An x of 0 shows that its sideways
        // movement during the pinch does not count towards the second velocity.
        QVERIFY(near(m_ends.at(1).velocity, { 0, 2000 }));
        QVERIFY(std::isnan(m_ends.at(1).scaleVelocity));
    }

    void wheelStep_data()
    {
        QTest::addColumn<QPoint>("angleDelta");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<QPointF>("offset");

        // Zooming about the pointer at (100, 100) keeps the content point under it in place.
        QTest::newRow("one notch in") << QPoint(0, 120) << true << 1.1 << QPointF(-10, -10);
        // The zoom cannot go below 1, yet the step is still reported as an interaction.
        QTest::newRow("one notch out at scale 1") << QPoint(0, -120) << true << 1.0 << QPointF();
        QTest::newRow("sideways") << QPoint(120, 0) << false << 1.0 << QPointF();
    }

    void wheelStep()
    {
        QFETCH(QPoint, angleDelta);
        QFETCH(bool, reported);
        QFETCH(qreal, zoom);
        QFETCH(QPointF, offset);

        wheel({ 100, 100 }, angleDelta);

        if (reported) {
            // Compared without collapsed(): one notch must give exactly one update, with 0 as its
            // number of pointers.
            QCOMPARE(m_reports, QStringList({ "start 0", "update 0", "end" }));
            QCOMPARE(m_ends.first().velocity, QPointF(0, 0));
            // Exactly 0, not NaN: the application tells a wheel step from a swipe by it.
            QVERIFY(m_ends.first().scaleVelocity == 0.0);
        } else {
            QVERIFY(m_reports.isEmpty());
        }
        QCOMPARE(m_view->zoom(), zoom);
        QVERIFY(near(m_view->offset(), offset, 1e-9));
    }

    void tapsReachTheHandlers_data()
    {
        QTest::addColumn<Input>("input");
        QTest::addColumn<QPoint>("jitter");
        QTest::addColumn<int>("clicks");

        QTest::newRow("mouse click") << Input::Mouse << QPoint() << 1;
        // A move of less than 4 px must stay a click and not begin a pan.
        QTest::newRow("mouse click, jittery") << Input::Mouse << QPoint(3, -2) << 1;
        QTest::newRow("mouse double click") << Input::Mouse << QPoint() << 2;
        QTest::newRow("touch tap") << Input::Touch << QPoint() << 1;
        QTest::newRow("touch tap, jittery") << Input::Touch << QPoint(3, -2) << 1;
        QTest::newRow("touch double tap") << Input::Touch << QPoint() << 2;
    }

    void tapsReachTheHandlers()
    {
        QFETCH(Input, input);
        QFETCH(QPoint, jitter);
        QFETCH(int, clicks);

        QList<QPoint> path { { 200, 150 } };
        if (!jitter.isNull())
            path.append(path.first() + jitter);
        // QTest spaces separate mouse clicks too far apart for a double click.
        if (input == Input::Mouse && clicks == 2) {
            QTest::mouseDClick(window(), Qt::LeftButton, {}, path.first(), mouseDelay());
        } else {
            for (int click = 0; click < clicks; ++click) {
                advance(100);
                stroke(input, path, 10);
            }
        }

        QCOMPARE(taps(), clicks);
        // The outer handler counts each click and the inner one the pair, so a double click gives
        // two taps and one double tap.
        QCOMPARE(m_root->property("doubleTaps").toInt(), clicks == 2 ? 1 : 0);
        QVERIFY(m_reports.isEmpty());
    }

    void anItemInsideThatTakesPressesStillClicksAndPans_data()
    {
        QTest::addColumn<Input>("input");
        QTest::newRow("mouse") << Input::Mouse;
        QTest::newRow("touch") << Input::Touch;
    }

    void anItemInsideThatTakesPressesStillClicksAndPans()
    {
        QFETCH(Input, input);

        QQmlComponent component(m_window->engine());
        component.setData(
            "import QtQuick\nMouseArea { anchors.fill: parent; property int clicks: 0; onClicked: clicks++ }", QUrl());
        auto *area = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(area, qPrintable(component.errorString()));
        // Added the way the scene's own children are: owned by the view, shown in its content
        // item. It covers the whole content and so gets each press first.
        area->setParent(m_view);
        area->setParentItem(m_view->contentItem());
        m_view->zoomBy(2);

        stroke(input, { { 200, 150 } }, 10);
        QCOMPARE(area->property("clicks").toInt(), 1);
        QVERIFY(m_reports.isEmpty());

        // Recognised at the first move, 20 px down; panned by the remaining 140 px.
        stroke(input, line({ 200, 60 }, { 0, 20 }, 8), 10, 60);
        QCOMPARE(collapsed(m_reports), QStringList({ "start 1", "update 1", "end" }));
        // Still 1: once the view has taken over the drag, the area must not see the release as a
        // click.
        QCOMPARE(area->property("clicks").toInt(), 1);
        // Zooming to 2 set y to -150, and 140 px of panning bring it to -10, just short of the
        // bound at 0.
        QCOMPARE(m_view->offset(), QPointF(-200, -10));
    }

    void zoomStaysWithinLimits_data()
    {
        QTest::addColumn<qreal>("maxScale");
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<qreal>("zoom");

        QTest::newRow("wheel in, limit 5") << 5.0 << Gesture::WheelIn << 5.0;
        QTest::newRow("wheel in, limit 2") << 2.0 << Gesture::WheelIn << 2.0;
        QTest::newRow("wheel out") << 5.0 << Gesture::WheelOut << 1.0;
        QTest::newRow("pinch open, limit 5") << 5.0 << Gesture::PinchOpen << 5.0;
        QTest::newRow("pinch open, limit 2") << 2.0 << Gesture::PinchOpen << 2.0;
        QTest::newRow("pinch close") << 5.0 << Gesture::PinchClose << 1.0;
        QTest::newRow("keys in, limit 2") << 2.0 << Gesture::KeysIn << 2.0;
        QTest::newRow("keys out") << 5.0 << Gesture::KeysOut << 1.0;
    }

    void zoomStaysWithinLimits()
    {
        QFETCH(qreal, maxScale);
        QFETCH(Gesture, gesture);
        QFETCH(qreal, zoom);

        m_view->setMaxScale(maxScale);
        qreal lowest = m_view->zoom();
        qreal highest = m_view->zoom();
        // Follows each reported change, so a zoom that oversteps a limit for a moment and then
        // returns also fails the test.
        connect(m_view, &ZoomPanView::zoomChanged, this, [&] {
            lowest = qMin(lowest, m_view->zoom());
            highest = qMax(highest, m_view->zoom());
        });

        switch (gesture) {
        case Gesture::WheelIn:
        case Gesture::WheelOut:
            for (int notch = 0; notch < 20; ++notch) {
                advance(20);
                wheel({ 200, 150 }, { 0, gesture == Gesture::WheelIn ? 120 : -120 });
            }
            break;
        case Gesture::PinchOpen:
            // The fingers' distance grows from 20 to 380 px, 19 times, far past either limit.
            touchStrokes(spread(2, 10, 190));
            break;
        case Gesture::PinchClose:
            touchStrokes(spread(2, 190, 10));
            break;
        case Gesture::KeysIn:
        case Gesture::KeysOut:
            // With a limit of 2, the second step already asks for 1.5 * 1.5 = 2.25; the rest must
            // leave the zoom at the limit.
            for (int key = 0; key < 5; ++key)
                m_view->zoomBy(gesture == Gesture::KeysIn ? 1.5 : 0.5);
            break;
        }
        // A pinch can go on zooming after the release, so the final zoom is known only when the
        // animation has stopped.
        QTRY_COMPARE(glide()->state(), QAbstractAnimation::Stopped);

        QCOMPARE(m_view->zoom(), zoom);
        QVERIFY2(lowest >= 1.0, qPrintable(QString::number(lowest)));
        QVERIFY2(highest <= maxScale, qPrintable(QString::number(highest)));
        QCOMPARE(m_view->contentItem()->scale(), zoom);
    }

    void panningStopsAtTheContentEdges_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QPointF>("offset");

        QTest::newRow("scale 1") << 1.0 << 1 << QPointF(0, 0);
        // The bound is the view's size minus the content's: 400 - 800 = -400 and 300 - 600 = -300.
        QTest::newRow("scale 2, towards the top left") << 2.0 << -1 << QPointF(-400, -300);
        QTest::newRow("scale 2, towards the bottom right") << 2.0 << 1 << QPointF(0, 0);
        QTest::newRow("scale 5, towards the top left") << 5.0 << -1 << QPointF(-1600, -1200);
        QTest::newRow("scale 5, towards the bottom right") << 5.0 << 1 << QPointF(0, 0);
    }

    void panningStopsAtTheContentEdges()
    {
        QFETCH(qreal, zoom);
        QFETCH(int, direction);
        QFETCH(QPointF, offset);

        const QRectF viewRect(QPointF(), m_view->size());
        bool uncovered = false;
        connect(m_view, &ZoomPanView::offsetChanged, this, [&] {
            // The content item has the view's size before scaling, so mapping that rectangle gives
            // the area the content covers in the view.
            const QRectF content = m_view->contentItem()->mapRectToItem(m_view, viewRect);
            // The margin of 1e-6 absorbs rounding. Once a gap has been seen the flag stays set,
            // even if a later change closes it.
            uncovered = uncovered || !content.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(viewRect);
        });

        m_view->zoomBy(zoom);
        // Six diagonal strokes across the window drag 2160 by 1560 px, more than the bounds allow.
        const QPoint start = direction > 0 ? QPoint(20, 20) : QPoint(380, 280);
        for (int i = 0; i < 6; ++i) {
            stroke(Input::Mouse, line(start, QPoint(40, 29) * direction, 9), 10);
            advance(100);
        }
        // The last stroke ends as a fling, so the offset is compared only after its glide has
        // ended.
        QTRY_COMPARE(glide()->state(), QAbstractAnimation::Stopped);

        QCOMPARE(m_view->zoom(), zoom);
        QVERIFY(near(m_view->offset(), offset, 1e-9));
        QVERIFY(!uncovered);
    }

    void resetTransformEndsAGlide()
    {
        flingLeft(Input::Mouse);
        // Makes sure there is a glide to end; otherwise the checks below would prove less.
        QCOMPARE(glide()->state(), QAbstractAnimation::Running);

        m_view->resetTransform();

        QCOMPARE(glide()->state(), QAbstractAnimation::Stopped);
        QCOMPARE(m_view->zoom(), 1.0);
        QCOMPARE(m_view->offset(), QPointF(0, 0));
        // The content item is checked as well as the properties, because it is what appears on
        // screen.
        QCOMPARE(m_view->contentItem()->scale(), 1.0);
        QCOMPARE(m_view->contentItem()->position(), QPointF(0, 0));
    }

    void flingGlidesOnThenStops_data()
    {
        QTest::addColumn<Input>("input");
        QTest::newRow("mouse") << Input::Mouse;
        QTest::newRow("touch") << Input::Touch;
    }

    void flingGlidesOnThenStops()
    {
        QFETCH(Input, input);

        flingLeft(input);
        const QPointF released = m_view->offset();

        // Waiting lets the event loop run, which the animation needs to advance.
        QTRY_VERIFY(m_view->offset().x() < released.x());
        QTRY_COMPARE(glide()->state(), QAbstractAnimation::Stopped);
        QVERIFY2(m_view->offset().x() < released.x() - 50, qPrintable(QString::number(m_view->offset().x())));
        // Staying short of the bound shows that the glide slowed down by itself and was not
        // stopped by the content's edge.
        QVERIFY(m_view->offset().x() > -1200);
        QCOMPARE(m_view->offset().y(), released.y());
    }

    void aPressStopsTheGlide()
    {
        flingLeft(Input::Touch);
        const QPointF released = m_view->offset();
        // Waits until the glide has moved the content, so the press interrupts a real movement.
        QTRY_VERIFY(m_view->offset().x() < released.x());

        advance(30);
        press(Input::Touch, { 200, 150 });
        const QPointF pressed = m_view->offset();

        QCOMPARE(glide()->state(), QAbstractAnimation::Stopped);
        advance(10);
        release(Input::Touch, { 200, 150 });
        // A press and release without a move must neither pan nor start the glide again.
        QCOMPARE(m_view->offset(), pressed);
    }

    void aFastPinchKeepsZooming()
    {
        // The distance between the fingers grows from 60 to 180 px, at most tripling the zoom, so
        // there is room below the limit of 5 to go on.
        touchStrokes(spread(2, 30, 90));
        const qreal released = m_view->zoom();

        QTRY_COMPARE(glide()->state(), QAbstractAnimation::Stopped);
        QVERIFY2(m_view->zoom() > released, qPrintable(QStringLiteral("%1 -> %2").arg(released).arg(m_view->zoom())));
        QVERIFY(m_view->zoom() <= 5.0);
    }

    void aViewThatIsNotInteractiveIgnoresInput()
    {
        m_view->setInteractive(false);

        // Each kind of input is tried in turn, since a view could ignore one and still react to
        // another.
        stroke(Input::Mouse, line({ 200, 40 }, { 0, 20 }, 8), 10);
        stroke(Input::Touch, line({ 200, 40 }, { 0, 20 }, 8), 10);
        touchStrokes(spread(2, 30, 110));
        wheel({ 200, 150 }, { 0, 120 });

        QVERIFY(m_reports.isEmpty());
        QCOMPARE(m_view->zoom(), 1.0);
    }
};

QTEST_MAIN(TestZoomPanView)
#include "tst_zoompanview.moc"
