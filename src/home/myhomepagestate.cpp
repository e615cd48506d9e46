#include "myhomepagestate.h"

#include "forecaststate.h"
#include "forecasttexts.h"
#include "forecastview.h"
#include "keptforecasts.h"
#include "log.h"
#include "meteogramclient.h"
#include "printfformat.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace {

// A number as the log shows it: always with a fractional part.
QString decimal(qreal value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

MyHomePageState::MyHomePageState(ForecastState &state, PreferencesStore &store, MeteogramClient &client,
    KeptForecasts &kept, const UpdateNotice &updateNotice, const Clock &clock, QString aboutFormat, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_client(client)
    , m_kept(kept)
    , m_updateNotice(updateNotice)
    , m_aboutFormat(std::move(aboutFormat))
    , m_preferences(state, m_desktopChoices, store)
    , m_resume(clock)
{
    connect(&m_scheduler, &BuildScheduler::due, this, &MyHomePageState::build);
    connect(&m_desktopChoices, &DesktopChoices::edited, &m_preferences, &HomePreferences::_savePreferences);
}

void MyHomePageState::setUp(QQuickWindow *window)
{
    m_window = window;
    _initPackageInfo();
    m_preferences._loadPreferences([this] { setState({}); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MyHomePageState::onApplicationStateChanged);
    m_scheduler.watch(window);
    // The first load ends within a few turns of the event loop when its page and picture have
    // come ahead: the window then shows as it ends, with the chart in its first frame.
    m_windowWaits = m_client.answeredAhead(m_state.place());
    if (!m_windowWaits)
        window->show();
    setState({});
}

void MyHomePageState::setState(const std::function<void()> &change)
{
    if (change)
        change();
    m_scheduler.schedule();
}

void MyHomePageState::showWindowAfter(const ForecastView *view)
{
    m_showsWindow = view;
    // A view ends with its load; should it go first all the same, the window shows then.
    connect(view, &QObject::destroyed, this, [this, view] { showWindow(view); });
}

void MyHomePageState::showWindow(const ForecastView *endedLoad)
{
    if (!m_showsWindow || endedLoad != m_showsWindow)
        return;
    m_showsWindow = nullptr;
    if (m_window)
        m_window->show();
}

QString MyHomePageState::aboutText() const
{
    return printfFormat(m_aboutFormat, { m_packageInfo.version });
}

void MyHomePageState::_initPackageInfo()
{
    PackageInfo::fromPlatform(this, [this](PackageInfo info) {
        setState([this, &info] {
            m_packageInfo = std::move(info);
            m_packageInfoLoaded = true;
            Q_EMIT packageInfoChanged();
        });
    });
}

void MyHomePageState::askForecastAhead()
{
    m_client.askPageAhead(m_preferences.readStoredPlaceNow());
}

void MyHomePageState::_reload()
{
    setState({});
}

void MyHomePageState::reload()
{
    _reload();
}

void MyHomePageState::removeAdvertising()
{
    m_state.removeHeaderBand();
    m_preferences._savePreferences();
    _reload();
}

void MyHomePageState::toggleLegend()
{
    if (landscape()) {
        setState([this] {
            m_legendHidden = !m_legendHidden;
            Q_EMIT showsLegendChanged();
        });
    }
}

void MyHomePageState::choosePlace(const City &place)
{
    setState([this, &place] { m_state.setPlace(place); });
    m_preferences._savePreferences();
}

void MyHomePageState::updateInfoArrived()
{
    if (m_forecast)
        m_forecast->compose();
}

void MyHomePageState::onApplicationStateChanged(Qt::ApplicationState applicationState)
{
    const bool loadRunning = m_forecast && m_forecast->loading();
    if (m_resume.reloads(applicationState, m_client.latest().lastLoadMs, loadRunning))
        _reload();
}

void MyHomePageState::build()
{
    const QSizeF size = m_window ? QSizeF(m_window->size()) : QSizeF();
    const bool showedLegend = showsLegend();
    m_sceenSize = size;
    const bool paneChanged = showsLegend() != m_legendBesidePlace;
    m_legendBesidePlace = showsLegend();
    debugPrintEx(
        lcScreen, QStringLiteral("-> Screen size: Size(%1, %2)").arg(decimal(size.width()), decimal(size.height())));

    if (showsLegend() != showedLegend)
        Q_EMIT showsLegendChanged();
    Q_EMIT sceenSizeChanged();

    if (m_packageInfoLoaded && m_preferences.prefsLoaded()) {
        // The place keeps an error up while the new load runs, unless the legend pane came or
        // went and the place is made anew.
        const auto shown = (m_forecast && !paneChanged) ? m_forecast->status() : ForecastView::Status::Loading;
        // A view that gives way runs its load to its end, so that the chart it brings is kept
        // under its own place, and goes then. It gives way before the new load asks for anything,
        // so that none of the new load's requests waits behind its own.
        if (m_forecast) {
            m_forecast->giveWay();
            if (!m_forecast->loading())
                m_forecast->deleteLater();
        }
        auto *view = new ForecastView(m_state, m_updateNotice, shown, this);
        if (m_windowWaits && m_client.answeredAhead(m_state.place()))
            showWindowAfter(view);
        m_kept.find(
            m_state.place(), m_state.advRemoved(), view, [view](const Forecast &kept) { view->showKept(kept); });
        view->setLoad(
            m_client._getPage(view, [this, view](const Expected<Forecast> &outcome) { loaded(view, outcome); }));
        m_forecast = view;
        Q_EMIT forecastChanged();
    }
    if (std::exchange(m_windowWaits, false) && !m_showsWindow)
        m_window->show();
    ++m_buildCount;
    Q_EMIT built();
}

void MyHomePageState::loaded(ForecastView *view, const Expected<Forecast> &outcome)
{
    if (outcome.isOk())
        m_kept.keep(outcome.value(), m_state.advRemoved());
    if (view != m_forecast) {
        view->deleteLater();
        return showWindow(view);
    }
    view->complete(outcome);
    showWindow(view);
    if (outcome.isOk())
        return;
    m_messageBar.show(view->chartShown() ? ForecastTexts::failureReason(outcome.fault(), view->shown())
                                         : ForecastTexts::failureReason(outcome.fault()));
}
