#include "buildscheduler.h"
#include "faketimer.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace std::chrono_literals;

class TestBuildScheduler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row is a run of steps: `ask` asks for a build, `resize` is one step of an edge being
    // dragged, `maximise` maximises the window, `rest` ends the wait for the size to rest,
    // `waits=150` or `waits=none` checks that wait, and `turn=N` lets the event loop turn once
    // and checks that N builds have come so far; `stateagain` tells the window's state again as
    // it is, as a platform does when it maps the window.
    void builds_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::newRow("the asks of one turn build once") << QStringLiteral("ask ask ask turn=1");
        QTest::newRow("each turn's asks build") << QStringLiteral("ask turn=1 ask turn=2");
        QTest::newRow("a drag builds once its size has rested")
            << QStringLiteral("resize waits=150 turn=0 resize waits=150 turn=0 resize turn=0 rest turn=1 waits=none");
        QTest::newRow("each drag builds") << QStringLiteral("resize rest turn=1 resize turn=1 rest turn=2");
        QTest::newRow("a maximise builds at once") << QStringLiteral("maximise turn=1 waits=none");
        QTest::newRow("a maximise during a drag builds once")
            << QStringLiteral("resize maximise turn=1 waits=none rest turn=1");
        QTest::newRow("an ask during a drag builds once") << QStringLiteral("resize ask turn=1 waits=none rest turn=1");
        QTest::newRow("a rest in the turn of an ask builds once") << QStringLiteral("resize rest ask turn=1");
        QTest::newRow("the state told again as it is builds nothing") << QStringLiteral("stateagain turn=0");
        QTest::newRow("a maximise told twice builds once") << QStringLiteral("maximise turn=1 stateagain turn=1");
    }

    void builds()
    {
        QFETCH(QString, steps);
        FakeTimer rest;
        BuildScheduler scheduler(rest);
        QSignalSpy builds(&scheduler, &BuildScheduler::due);
        QWindow window;
        window.resize(1200, 800);
        scheduler.watch(&window);

        for (const QString &step : steps.split(QLatin1Char(' '))) {
            const QString argument = step.section(QLatin1Char('='), 1);
            if (step == QLatin1String("ask")) {
                scheduler.schedule();
            } else if (step == QLatin1String("resize")) {
                window.resize(window.width() - 20, window.height());
            } else if (step == QLatin1String("maximise")) {
                window.setWindowStates(Qt::WindowMaximized);
            } else if (step == QLatin1String("stateagain")) {
                Q_EMIT window.windowStateChanged(window.windowState());
            } else if (step == QLatin1String("rest")) {
                rest.elapse();
            } else if (step.startsWith(QLatin1String("waits="))) {
                const auto expected = argument == QLatin1String("none")
                    ? std::nullopt
                    : std::optional(std::chrono::milliseconds(argument.toInt()));
                QCOMPARE(rest.wait(), expected);
            } else if (step.startsWith(QLatin1String("turn="))) {
                QCoreApplication::sendPostedEvents();
                QCOMPARE(builds.size(), argument.toInt());
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
    }
};

QTEST_MAIN(TestBuildScheduler)
#include "tst_buildscheduler.moc"
