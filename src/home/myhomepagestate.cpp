#include "myhomepagestate.h"

#include "clock.h"
#include "forecaststate.h"
#include "forecasttexts.h"
#include "forecastview.h"
#include "jsontext.h"
#include "keptforecasts.h"
#include "log.h"
#include "meteogramclient.h"
#include "preferencesstore.h"
#include "printfformat.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

namespace {

constexpr qint64 resumeReloadAfterMs = 60000;
// How long the window's size has to rest before an interactive resize builds: long enough to
// pass over the steps of an edge being dragged, too short to be noticed once the mouse stops.
constexpr int resizeRestMs = 150;

// A number as the log shows it: always with a fractional part.
QString decimal(qreal value)
{
    return QString::number(value, 'f', 1);
}

QString storedText(const std::optional<QJsonValue> &value)
{
    if (!value)
        return QStringLiteral("null");
    // The file can be changed outside the application: its values never start a line of their own.
    if (value->isString())
        return loggable(value->toString());
    return loggable(QString::fromUtf8(jsonText(*value)));
}

} // namespace

MyHomePageState::MyHomePageState(ForecastState &state, PreferencesStore &store, MeteogramClient &client,
    KeptForecasts &kept, const UpdateNotice &updateNotice, const Clock &clock, QString aboutFormat, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_store(store)
    , m_client(client)
    , m_kept(kept)
    , m_updateNotice(updateNotice)
    , m_clock(clock)
    , m_aboutFormat(std::move(aboutFormat))
{
    m_resizeRest.setSingleShot(true);
    m_resizeRest.setInterval(resizeRestMs);
    connect(&m_resizeRest, &QTimer::timeout, this, [this] { setState({}); });
}

void MyHomePageState::setUp(QQuickWindow *window)
{
    m_window = window;
    _initPackageInfo();
    _loadPreferences();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MyHomePageState::onApplicationStateChanged);
    // Changes of the window's media data build the screen again: a maximise, a move to another
    // screen or a rotation at once, the steps of an interactive resize once the size rests (one
    // load for a drag, not one per step).
    connect(window, &QWindow::widthChanged, &m_resizeRest, qOverload<>(&QTimer::start));
    connect(window, &QWindow::heightChanged, &m_resizeRest, qOverload<>(&QTimer::start));
    connect(window, &QWindow::windowStateChanged, this, [this] { setState({}); });
    connect(window, &QWindow::screenChanged, this, [this](QScreen *screen) {
        watchScreen(screen);
        setState({});
    });
    watchScreen(window->screen());
    window->show();
    setState({});
}

void MyHomePageState::setState(const std::function<void()> &change)
{
    if (change)
        change();
    if (m_buildScheduled)
        return;
    m_buildScheduled = true;
    QMetaObject::invokeMethod(this, &MyHomePageState::build, Qt::QueuedConnection);
}

void MyHomePageState::watchScreen(QScreen *screen)
{
    disconnect(m_orientation);
    if (screen)
        m_orientation = connect(screen, &QScreen::orientationChanged, this, [this] { setState({}); });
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

void MyHomePageState::_loadPreferences()
{
    m_store.open(this, [this] {
        setState([this] {
            m_state.setPlace(storedPlace());
            if (m_store.getBool(QStringLiteral("adv")).value_or(false))
                m_state.removeHeaderBand();

            QStringList wrongTypes;
            for (const char *key : { "city", "row", "col", "adv" }) {
                const auto stored = m_store.value(QLatin1String(key));
                const bool expected
                    = !stored || (key == std::string_view("adv") ? stored->isBool() : stored->isString());
                if (!expected)
                    wrongTypes.append(QLatin1String(key));
            }
            if (!wrongTypes.isEmpty()) {
                warningPrintEx(lcSettings,
                    QStringLiteral("-> WARNING: stored settings of the wrong type are ignored: ")
                        + wrongTypes.join(QLatin1String(", ")));
            }
            debugPrintEx(lcSettings,
                QStringLiteral("-> _loadPreferences(): %1, %2, %3")
                    .arg(storedText(m_store.value(QStringLiteral("city"))),
                        storedText(m_store.value(QStringLiteral("row"))),
                        storedText(m_store.value(QStringLiteral("col")))));
            m_prefsLoaded = true;
        });
    });
}

City MyHomePageState::storedPlace() const
{
    return { m_store.getString(QStringLiteral("city")).value_or(m_state.cityName()),
        m_store.getString(QStringLiteral("row")).value_or(m_state.cityRow()),
        m_store.getString(QStringLiteral("col")).value_or(m_state.cityCol()) };
}

void MyHomePageState::askForecastAhead()
{
    m_store.readNow();
    m_client.askPageAhead(storedPlace());
}

void MyHomePageState::_savePreferences()
{
    m_store.open(this, [this] {
        m_store.setString(QStringLiteral("city"), m_state.cityName());
        m_store.setString(QStringLiteral("row"), m_state.cityRow());
        m_store.setString(QStringLiteral("col"), m_state.cityCol());
        m_store.setBool(QStringLiteral("adv"), m_state.advRemoved());
        debugPrintEx(lcSettings,
            QStringLiteral("_savePreferences(): %1, %2, %3")
                .arg(loggable(m_state.cityName()), loggable(m_state.cityRow()), loggable(m_state.cityCol())));
    });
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
    _savePreferences();
    _reload();
}

void MyHomePageState::toggleLegend()
{
    if (m_isLandscape)
        setState([this] { m_legendHidden = !m_legendHidden; });
}

void MyHomePageState::choosePlace(const City &place)
{
    setState([this, &place] { m_state.setPlace(place); });
    _savePreferences();
}

void MyHomePageState::updateInfoArrived()
{
    if (m_forecast)
        m_forecast->compose();
}

void MyHomePageState::onApplicationStateChanged(Qt::ApplicationState applicationState)
{
    const qint64 elapsed = m_clock.nowMillis() - m_client.latest().lastLoadMs;
    // A load on its way brings the latest forecast already: a window that becomes active while
    // the first load runs on a slow link (at a click, say) asks for nothing more.
    const bool loadRunning = m_forecast && m_forecast->loading();
    if (applicationState == Qt::ApplicationActive && elapsed > resumeReloadAfterMs && !loadRunning)
        _reload();
}

void MyHomePageState::build()
{
    m_buildScheduled = false;
    // This build takes the window's size as it is now: a rest that is still pending has nothing
    // more to build.
    m_resizeRest.stop();
    const QSizeF size = m_window ? QSizeF(m_window->size()) : QSizeF();
    const bool landscape = size.width() > size.height();
    const bool showsLegend = landscape && !m_legendHidden;
    const bool paneChanged = showsLegend != m_showsLegend;

    m_sceenSize = size;
    debugPrintEx(
        lcScreen, QStringLiteral("-> Screen size: Size(%1, %2)").arg(decimal(size.width()), decimal(size.height())));

    if (m_isLandscape != landscape) {
        m_isLandscape = landscape;
        Q_EMIT isLandscapeChanged();
    }
    if (m_showsLegend != showsLegend) {
        m_showsLegend = showsLegend;
        Q_EMIT showsLegendChanged();
    }
    Q_EMIT sceenSizeChanged();

    if (m_packageInfoLoaded && m_prefsLoaded) {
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
        m_kept.find(m_state.cityRow(), m_state.cityCol(), m_state.advRemoved(), view,
            [view](const Forecast &kept) { view->showKept(kept); });
        view->setLoad(
            m_client._getPage(view, [this, view](const Expected<Forecast> &outcome) { loaded(view, outcome); }));
        m_forecast = view;
        Q_EMIT forecastChanged();
    }
    ++m_buildCount;
    Q_EMIT built();
}

void MyHomePageState::loaded(ForecastView *view, const Expected<Forecast> &outcome)
{
    if (outcome.isOk())
        m_kept.keep(outcome.value(), m_state.advRemoved());
    if (view != m_forecast) {
        view->deleteLater();
        return;
    }
    view->complete(outcome);
    if (outcome.isOk())
        return;
    m_messageBar.show(view->chartShown() ? ForecastTexts::failureReason(outcome.fault(), view->shown())
                                         : ForecastTexts::failureReason(outcome.fault()));
}
