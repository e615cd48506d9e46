/*
 * Checks when a change of application state leads to a new load. Each row gives a state, the time
 * of the latest load and whether a load is running; the rule is asked with a clock set to one
 * fixed moment, so ages are exact to the millisecond.
 */
#include "fakeclock.h"
#include "resumerule.h"

#include <QTest>

namespace {
constexpr qint64 now = 1'765'000'000'000;
}

class TestResumeRule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reloads_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<qint64>("lastLoadMs");
        QTest::addColumn<bool>("loadRunning");
        QTest::addColumn<bool>("reloads");
        const int active = Qt::ApplicationActive;
        // The limit itself is still fresh: 60000 ms old is left alone, 60001 ms old is loaded
        // again.
        QTest::newRow("active a minute after the latest load") << active << now - 60000 << false << false;
        QTest::newRow("active a minute and 1 ms after") << active << now - 60001 << false << true;
        // 0 means no load so far; its age against the fixed clock is far beyond a minute too.
        QTest::newRow("active, no picture has come yet") << active << qint64(0) << false << true;
        QTest::newRow("active while a load runs") << active << now - 3600000 << true << false;
        QTest::newRow("inactive an hour after") << int(Qt::ApplicationInactive) << now - 3600000 << false << false;
        QTest::newRow("hidden an hour after") << int(Qt::ApplicationHidden) << now - 3600000 << false << false;
        QTest::newRow("suspended an hour after") << int(Qt::ApplicationSuspended) << now - 3600000 << false << false;
    }

    void reloads()
    {
        QFETCH(int, state);
        QFETCH(qint64, lastLoadMs);
        QFETCH(bool, loadRunning);
        QFETCH(bool, reloads);
        FakeClock clock;
        clock.setMillis(now);
        QCOMPARE(ResumeRule(clock).reloads(Qt::ApplicationState(state), lastLoadMs, loadRunning), reloads);
    }
};

QTEST_APPLESS_MAIN(TestResumeRule)
#include "tst_resumerule.moc"
