/*
 * Checks how a window's placement is written to a JSON file and read back. One group of tests
 * drives real QWindow objects through restore and save, or through the delayed write, while
 * fittedPlacements hands JSON and invented screens straight to placementFor. Tests that look at
 * the parsed result turn it into one line of text with describe, so a single comparison covers
 * size, place and state. Most file tests share one path, which init clears beforehand, so no test
 * or row sees the placement of the one before.
 */
#include "windowplacement.h"

#include "logcapture.h"
#include "standingfile.h"
#include "testfiles.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

class TestWindowPlacement : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The sub directory isn't created with the temporary one. writePlacement makes it for its own
    // use, and the first save has to cope without it.
    QString path() const { return m_dir.filePath(QStringLiteral("sub/window.json")); }

    static QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    void writePlacement(const QByteArray &json)
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("sub")));
        // The file closes when this object goes out of scope, so the bytes are on disk before the
        // caller restores from them.
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    // Gives for example "400x300 at 10,20, maximised", "400x300 at the default place" when the
    // position was dropped, or "none" when the whole placement was refused.
    static QString describe(const std::optional<WindowPlacement::Placement> &placement)
    {
        if (!placement)
            return QStringLiteral("none");
        QString text = QStringLiteral("%1x%2").arg(placement->size.width()).arg(placement->size.height());
        text += placement->position
            ? QStringLiteral(" at %1,%2").arg(placement->position->x()).arg(placement->position->y())
            : QStringLiteral(" at the default place");
        return placement->maximized ? text + QStringLiteral(", maximised") : text;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row.
    void init() { QFile::remove(path()); }

    void theWindowComesBackWhereItWas()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Placed relative to the screen's own corner, because a primary screen's available area
        // need not begin at 0,0.
        const QRect placed(screen.topLeft() + QPoint(30, 40), QSize(500, 300));
        {
            // The inner scope ends the first window and its placement before the second pair is
            // made, so the file is all that links them.
            QWindow window;
            WindowPlacement placement(path());
            // There is no file yet, but the call is still needed: save takes no argument, so this
            // is where the placement gets its window.
            placement.restore(&window);
            window.setGeometry(placed);
            placement.save();
        }
        QWindow window;
        WindowPlacement placement(path());
        placement.restore(&window);
        QCOMPARE(window.geometry(), placed);
        QCOMPARE(window.windowStates(), Qt::WindowNoState);
    }

    // A move, a resize or a maximise is written once it has rested, without waiting for a quit
    // that a logout or a lost display never brings.
    void aChangeIsWrittenOnceItRests()
    {
        // A directory of its own, which nothing else here creates, so the modes checked at the end
        // are those the placement gave it.
        const QString file = m_dir.filePath(QStringLiteral("rests/window.json"));
        QWindow window;
        WindowPlacement placement(file);
        placement.restore(&window);
        const QRect placed(screen().topLeft() + QPoint(50, 60), QSize(420, 310));
        window.setGeometry(placed);
        // Reads the file anew on each call. QTRY_COMPARE repeats the call while it runs the event
        // loop, which gives the delayed write its chance; save is never called in this test.
        const auto written = [&] { return describe(WindowPlacement::placementFor(readFile(file), { screen() })); };
        QTRY_COMPARE(written(), QStringLiteral("420x310 at %1,%2").arg(placed.x()).arg(placed.y()));
        // Maximising must add only the flag: the file keeps 420x310 and the old position, the
        // geometry to go back to.
        window.setWindowStates(Qt::WindowMaximized);
        QTRY_COMPARE(written(), QStringLiteral("420x310 at %1,%2, maximised").arg(placed.x()).arg(placed.y()));

        // Octal modes: the file is readable and writable by its owner alone, and the directory can
        // be entered by its owner alone.
        QCOMPARE(modeOf(file), 0600);
        QCOMPARE(modeOf(m_dir.filePath(QStringLiteral("rests"))), 0700);
    }

    // A FIFO in its place is neither waited for nor read: the window keeps its default placement.
    void aFifoIsNoPlacement()
    {
        placeIrregularFile(path(), QStringLiteral("fifo"));
        LogCapture log;
        QWindow window;
        // A geometry set beforehand, so an unchanged window can be told from a restored one.
        window.setGeometry(QRect(QPoint(7, 9), QSize(123, 45)));
        WindowPlacement placement(path());
        placement.restore(&window);
        QCOMPARE(window.geometry(), QRect(QPoint(7, 9), QSize(123, 45)));
        // The whole list is compared, so a second warning with this beginning would fail the test
        // as well.
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> WARNING: the window's placement in ")),
            QStringList { QStringLiteral("-> WARNING: the window's placement in %1 is ignored: not a regular file")
                              .arg(path()) });
    }

    void aSaveReplacesALinkNotWhatItPointsAt_data() { StandingFile::addRows(); }

    void aSaveReplacesALinkNotWhatItPointsAt()
    {
        QFETCH(QString, standing);
        // A separate directory, so what a link points at lies outside the one the placement is
        // saved in.
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const StandingFile file(
            standing, path(), outside.path(), R"({"x":10,"y":20,"width":400,"height":300,"maximized":false})");
        // The file must stand before the restore, as the placement is to meet it both when reading
        // and when saving.
        QVERIFY(file.place());
        QWindow window;
        WindowPlacement placement(path());
        placement.restore(&window);
        const QRect placed(screen().topLeft() + QPoint(30, 40), QSize(500, 300));
        window.setGeometry(placed);
        placement.save();
        // The text read back must hold the new geometry, not the 400x300 that was there before.
        QCOMPARE(describe(WindowPlacement::placementFor(readFile(path()), { screen() })),
            QStringLiteral("500x300 at %1,%2").arg(placed.x()).arg(placed.y()));
        file.verifyReplaced();
    }

    // The column positioned tells whether the window is expected at 10,20. Rows with false keep
    // their size where the JSON has a usable one, so a lost place doesn't cost the size.
    void restoredPlacements_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("positioned");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("on screen") << QByteArray(R"({"x":10,"y":20,"width":400,"height":300,"maximized":false})")
                                   << true << QSize(400, 300) << false;
        QTest::newRow("off every screen")
            << QByteArray(R"({"x":-9000,"y":20,"width":400,"height":300,"maximized":false})") << false
            << QSize(400, 300) << false;
        // The member maximized is missing here, which counts as false.
        QTest::newRow("title bar above the screens")
            << QByteArray(R"({"x":10,"y":-500,"width":400,"height":300})") << false << QSize(400, 300) << false;
        QTest::newRow("maximised") << QByteArray(R"({"x":10,"y":20,"width":400,"height":300,"maximized":true})") << true
                                   << QSize(400, 300) << true;
        // Without a size the place is dropped too, and the window keeps the 123x45 it was given.
        QTest::newRow("no size") << QByteArray(R"({"x":10,"y":20})") << false << QSize(123, 45) << false;
        QTest::newRow("not JSON") << QByteArray("{") << false << QSize(123, 45) << false;
    }

    void restoredPlacements()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, positioned);
        QFETCH(QSize, size);
        QFETCH(bool, maximized);
        writePlacement(json);
        QWindow window;
        // This start differs from the rows' values in both place and size. It's also smaller than
        // the 200x150 that small sizes are raised to, so 123x45 afterwards means the size was left
        // alone.
        window.setGeometry(QRect(QPoint(7, 9), QSize(123, 45)));
        WindowPlacement placement(path());
        placement.restore(&window);
        QCOMPARE(window.size(), size);
        // The rows hold fixed coordinates, so 10,20 has to lie on the screen the tests run on.
        QCOMPARE(window.position() == QPoint(10, 20), positioned);
        QCOMPARE(window.windowStates().testFlag(Qt::WindowMaximized), maximized);
    }

    // The screens are made up, so these rows give the same result whatever display the tests run
    // on. They pin the rules: the size is rounded and bounded, a bad place costs only the place,
    // and a bad size costs everything.
    void fittedPlacements_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QString>("placement");
        const QList<QRect> one { QRect(0, 0, 1920, 1040) };
        // A second screen to the right of the primary one, smaller and set higher.
        const QList<QRect> two { one.first(), QRect(1920, -200, 1280, 984) };
        QTest::newRow("on screen") << QByteArray(R"({"x":10,"y":20,"width":400,"height":300,"maximized":true})") << one
                                   << QStringLiteral("400x300 at 10,20, maximised");
        // 2147483648 is one more than an int holds, and 1e300 far more, so the numbers have to be
        // bounded before they are converted.
        QTest::newRow("huge numbers") << QByteArray(R"({"x":1e300,"y":-1e300,"width":1e300,"height":2147483648})")
                                      << one << QStringLiteral("1920x1040 at the default place");
        // -3e9 is below the smallest int. Only the place is lost; the size stays.
        QTest::newRow("huge place") << QByteArray(R"({"x":-3e9,"y":20,"width":400,"height":300})") << one
                                    << QStringLiteral("400x300 at the default place");
        // A negative width is refused outright and not raised to the minimum of 200.
        QTest::newRow("negative size") << QByteArray(R"({"x":10,"y":20,"width":-400,"height":300})") << one
                                       << QStringLiteral("none");
        // 300 of the 400 columns are still on the screen, from 0 to 299.
        QTest::newRow("negative place, still on screen") << QByteArray(R"({"x":-100,"y":20,"width":400,"height":300})")
                                                         << one << QStringLiteral("400x300 at -100,20");
        // Text in place of a number spoils the whole placement when it's the size, but only the
        // position when it's the place, as the next row shows.
        QTest::newRow("NaN as a string") << QByteArray(R"({"x":10,"y":20,"width":"NaN","height":300})") << one
                                         << QStringLiteral("none");
        QTest::newRow("place as strings") << QByteArray(R"({"x":"10","y":"20","width":400,"height":300})") << one
                                          << QStringLiteral("400x300 at the default place");
        // Rounded to the nearest whole number, halves upwards: 400.5 gives 401, 299.5 gives 300,
        // 10.4 gives 10 and 19.6 gives 20.
        QTest::newRow("fractional") << QByteArray(R"({"x":10.4,"y":19.6,"width":400.5,"height":299.5})") << one
                                    << QStringLiteral("401x300 at 10,20");
        QTest::newRow("no place") << QByteArray(R"({"width":400,"height":300,"maximized":true})") << one
                                  << QStringLiteral("400x300 at the default place, maximised");
        QTest::newRow("no height") << QByteArray(R"({"x":10,"y":20,"width":400})") << one << QStringLiteral("none");
        QTest::newRow("not an object") << QByteArray("[10,20,400,300]") << one << QStringLiteral("none");
        // Sizes have a lower bound of 200x150, and the place is kept.
        QTest::newRow("tiny") << QByteArray(R"({"x":10,"y":20,"width":1,"height":1})") << one
                              << QStringLiteral("200x150 at 10,20");
        // Only the size is fitted. The place stays at 10,20, so the window reaches past the right
        // and bottom edges.
        QTest::newRow("larger than the screen") << QByteArray(R"({"x":10,"y":20,"width":5000,"height":3000})") << one
                                                << QStringLiteral("1920x1040 at 10,20");
        // Too little of the title strip on the screen: 20 of its 40 pixels, or wide enough only
        // before the size is fitted to the screen.
        QTest::newRow("strip too narrow") << QByteArray(R"({"x":1900,"y":20,"width":400,"height":300})") << one
                                          << QStringLiteral("400x300 at the default place");
        // At 5000 wide the window would reach from -4000 to 1000 and be visible. Fitted to 1920 it
        // ends at -2080, so the place must be judged after the fitting.
        QTest::newRow("strip on screen only at its remembered width")
            << QByteArray(R"({"x":-4000,"y":20,"width":5000,"height":300})") << one
            << QStringLiteral("1920x300 at the default place");
        // The second screen covers columns 1920 to 3199 and rows -200 to 783. The width is bounded
        // by its 1280, not by the primary's 1920.
        QTest::newRow("on the second screen") << QByteArray(R"({"x":2000,"y":-100,"width":3000,"height":400})") << two
                                              << QStringLiteral("1280x400 at 2000,-100");
        QTest::newRow("second screen gone") << QByteArray(R"({"x":2000,"y":-100,"width":3000,"height":400})") << one
                                            << QStringLiteral("1920x400 at the default place");
        // Most of the title strip lies on the second screen, which bounds the height.
        QTest::newRow("across two screens") << QByteArray(R"({"x":1800,"y":0,"width":600,"height":1000})") << two
                                            << QStringLiteral("600x984 at 1800,0");
        // With no screen there is no upper bound, so 5000 stays, while the minimum still raises
        // the height to 150. No place can be on a screen, so it's dropped.
        QTest::newRow("no screens") << QByteArray(R"({"x":10,"y":20,"width":5000,"height":1})") << QList<QRect>()
                                    << QStringLiteral("5000x150 at the default place");
    }

    void fittedPlacements()
    {
        QFETCH(QByteArray, json);
        QFETCH(QList<QRect>, screens);
        QFETCH(QString, placement);
        QCOMPARE(describe(WindowPlacement::placementFor(json, screens)), placement);
    }
};

// Creates the application object before the tests run; QWindow and primaryScreen need one.
QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
