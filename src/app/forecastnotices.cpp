/*
 * Turns signals from the quiet check and the shown forecast into desktop notifications. A newer
 * run goes to the notice rule at once, while rain waits until the watched view has read its
 * chart's values. Both results end in show(), which drops an empty one.
 */
#include "forecastnotices.h"

#include "clock.h"
#include "desktopnotifications.h"
#include "myhomepagestate.h"
#include "quietrefresh.h"
#include "raisewindow.h"

ForecastNotices::ForecastNotices(
    MyHomePageState &home, const QuietRefresh &refresh, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_home(home)
    , m_clock(clock)
    , m_notifications(std::make_unique<DesktopNotifications>())
{
    connect(&refresh, &QuietRefresh::newerRun, this, [this](const City &place, const QString &runStamp) {
        show(NoticeRule::newRun(m_home.desktopChoices()->values(), place, runStamp));
    });
    connect(&m_home, &MyHomePageState::forecastChanged, this, [this] { watch(m_home.forecast()); });
    connect(m_notifications.get(), &DesktopNotifications::activated, this, [this] {
        if (m_window)
            raiseWindow(m_window);
    });
}

ForecastNotices::~ForecastNotices() = default;

void ForecastNotices::watch(ForecastView *view)
{
    // Without this, a replaced view that still lives would go on reporting, and watching the same
    // view twice would call valuesRead() twice per reading.
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (m_view)
        connect(m_view, &ForecastView::valuesRead, this, &ForecastNotices::valuesRead);
}

void ForecastNotices::valuesRead()
{
    const std::optional<QDateTime> &run = m_view->values().run();
    // The rule needs the run's start, so a reading without one gives no notice.
    if (run)
        show(m_rule.rain(
            m_home.desktopChoices()->values(), m_view->shown(), m_view->values().reading(), *run, m_clock.nowMillis()));
}

void ForecastNotices::show(const std::optional<QString> &text)
{
    if (text)
        m_notifications->notify(*text);
}
