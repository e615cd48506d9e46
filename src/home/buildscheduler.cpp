#include "buildscheduler.h"

#include "singleshottimer.h"

#include <QScreen>
#include <QWindow>

#include <utility>

namespace {

// How long the window's size has to rest before an interactive resize builds: long enough to
// pass over the steps of an edge being dragged, too short to be noticed once the mouse stops.
constexpr std::chrono::milliseconds resizeRest(150);

} // namespace

BuildScheduler::BuildScheduler(SingleShotTimer &rest, QObject *parent)
    : QObject(parent)
    , m_rest(rest)
{
    connect(&m_rest, &SingleShotTimer::timeout, this, &BuildScheduler::schedule);
}

void BuildScheduler::watch(QWindow *window)
{
    const auto restart = [this] { m_rest.start(resizeRest); };
    connect(window, &QWindow::widthChanged, this, restart);
    connect(window, &QWindow::heightChanged, this, restart);
    // The platform tells the state of a window that it maps, changed or not: only a change builds
    // (a window shown after its first build would otherwise build, and load, again).
    connect(window, &QWindow::windowStateChanged, this,
        [this, told = window->windowState()](Qt::WindowState state) mutable {
            if (std::exchange(told, state) != state)
                schedule();
        });
    connect(window, &QWindow::screenChanged, this, [this](QScreen *screen) {
        watchScreen(screen);
        schedule();
    });
    watchScreen(window->screen());
}

void BuildScheduler::watchScreen(QScreen *screen)
{
    disconnect(m_orientation);
    if (screen)
        m_orientation = connect(screen, &QScreen::orientationChanged, this, &BuildScheduler::schedule);
}

void BuildScheduler::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &BuildScheduler::run, Qt::QueuedConnection);
}

void BuildScheduler::run()
{
    m_scheduled = false;
    // The build takes the window's size as it is now: a rest that is still pending has nothing
    // more to build.
    m_rest.stop();
    Q_EMIT due();
}
