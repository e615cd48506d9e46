#include "quietrefresh.h"

#include "forecastview.h"
#include "log.h"
#include "meteogramclient.h"
#include "myhomepagestate.h"

#include <QWindow>

QuietRefresh::QuietRefresh(
    const MeteogramClient &client, MyHomePageState &home, std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_home(home)
{
    // Half an hour give or take a few seconds makes no difference, and lets the system wake
    // the process together with others.
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &QuietRefresh::check);
}

void QuietRefresh::watch(const QWindow *window)
{
    m_window = window;
    m_timer.start();
}

void QuietRefresh::check()
{
    const ForecastView *view = m_home.forecast();
    if (m_checking || !m_window || m_window->visibility() == QWindow::Minimized || !view
        || view->status() == ForecastView::Status::Loading)
        return;
    m_checking = true;
    // The answer counts only for the view that was shown when it was asked for: a build since
    // has started a load of its own.
    m_client.latestRun(this, [this, asked = QPointer<const ForecastView>(view)](const Expected<QString> &latest) {
        m_checking = false;
        if (!latest.isOk()) {
            debugPrintEx(lcNetwork, QStringLiteral("-> The latest run is not known: ") + loggable(latest.error()));
            return;
        }
        if (!asked || asked != m_home.forecast() || latest.value().isEmpty()
            || latest.value() == asked->shown().runStamp)
            return;
        debugPrintEx(lcNetwork, QStringLiteral("-> A newer run: ") + loggable(latest.value()));
        const City place = asked->shown().place;
        const bool chartShown = asked->chartShown();
        m_home.reload();
        if (chartShown)
            Q_EMIT newerRun(place, latest.value());
    });
}
