#include "appshell.h"

#include "colorscheme.h"
#include "desktopbus.h"
#include "displayimageprovider.h"
#include "maskimages.h"
#include "packageinfo.h"
#include "traypresence.h"
#include "windowplacement.h"

#include <QCoreApplication>
#include <QQuickWindow>

namespace {

// start() compiles this document and build() loads it: both must use the same URL, or the early
// compilation is wasted.
const QUrl mainQml(QStringLiteral("qrc:/Meteogram/qml/MyApp.qml"));

} // namespace

AppShell::AppShell(Settings settings, const QString &preferencesPath, const QString &chartsFolder, const Clock &clock,
    std::unique_ptr<UrlLauncher> launcher, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_clock(clock)
    , m_state(m_settings.pictureUrlTemplate())
    , m_store(preferencesPath)
    , m_client(m_state, m_settings.serviceUrl, clock)
    , m_charts(chartsFolder, clock)
    , m_kept(m_charts, clock)
    , m_updateNotice(m_state)
    , m_launcher(std::move(launcher))
    , m_colorScheme(std::make_unique<ColorScheme>())
    , m_home(m_state, m_store, m_client, m_kept, m_updateNotice, clock, m_settings.aboutText())
    , m_refresh(m_client, m_home, m_settings.refreshInterval)
    , m_notices(m_home, m_refresh, clock)
    , m_recentPlaces(RecentPlaces::besidePreferences(preferencesPath))
    , m_recent(m_recentPlaces, m_charts)
    , m_places(m_cities)
    , m_resolver(QUrl(m_settings.serviceUrl))
    , m_links(m_settings.storeUrl, m_settings.webUrl, m_settings.downloadUrl, *m_launcher)
    , m_exporter(m_state, clock)
    , m_chartClock(clock)
{
    // Every choice passes through the resolver, so that the latest one wins over a lookup on its way.
    connect(&m_cities, &CityChooser::chosen, &m_resolver, &PlaceResolver::resolveKnown);
    connect(&m_recent, &RecentChoices::chosen, &m_resolver, &PlaceResolver::resolveKnown);
    connect(&m_places, &PlaceFinder::found, &m_resolver, &PlaceResolver::resolve);
    connect(&m_resolver, &PlaceResolver::resolved, this, &AppShell::choose);
    connect(
        &m_resolver, &PlaceResolver::notice, this, [this](const QString &text) { m_home.messageBar()->show(text); });
    connect(&m_exporter, &ChartExportActions::notice, this,
        [this](const QString &text) { m_home.messageBar()->show(text); });
    connect(&m_resolver, &PlaceResolver::lookupStarted, this,
        [this](const QString &text) { m_home.messageBar()->hold(text); });
    connect(&m_resolver, &PlaceResolver::lookupEnded, this,
        [this](const QString &text) { m_home.messageBar()->withdraw(text); });
    connect(&m_updateNotice, &UpdateNotice::updateInfoArrived, this, [this] {
        m_home.updateInfoArrived();
        PackageInfo::fromPlatform(this, [this](const PackageInfo &installed) { applyRemoteSettings(installed); });
    });
}

// Defined here because the header only forward-declares WindowPlacement, and unique_ptr needs the
// complete type to delete it.
AppShell::~AppShell() = default;

void AppShell::choose(const City &place)
{
    m_home.choosePlace(place);
    m_recent.remember(place);
}

void AppShell::start()
{
    // The page first: over HTTPS a server may see the handshakes through one after the other,
    // and the page's answer leads to the picture's request, the longest way to the chart.
    m_home.askForecastAhead();
    m_updateNotice.load(m_settings.updateInfoUrl);
    m_cities.load();
    // Its answer usually comes before the window's first frame; a later one switches the theme.
    m_colorScheme->ask();
    MaskImages::shared().decodeAhead(
        { ForecastView::maskFor(540), ForecastView::maskFor(630), ForecastView::maskFor(0) });
    // Compiling the window's QML (with the types of every import) makes nothing yet and needs no
    // renderer: it runs while the renderer is being chosen, and build() loads the compiled
    // document that the engine keeps for it.
    m_ui = std::make_unique<QQmlComponent>(&m_engine, mainQml);
}

QQuickWindow *AppShell::build()
{
    QCoreApplication::installTranslator(&m_dialogTexts);
    m_engine.addImageProvider(QLatin1String(DisplayImageProvider::id), new DisplayImageProvider);
    m_engine.setInitialProperties({
        { QStringLiteral("home"), QVariant::fromValue(&m_home) },
        { QStringLiteral("forecastState"), QVariant::fromValue(&m_state) },
        { QStringLiteral("cities"), QVariant::fromValue(&m_cities) },
        { QStringLiteral("recent"), QVariant::fromValue(&m_recent) },
        { QStringLiteral("places"), QVariant::fromValue(&m_places) },
        { QStringLiteral("links"), QVariant::fromValue(&m_links) },
        { QStringLiteral("exporter"), QVariant::fromValue(&m_exporter) },
        { QStringLiteral("chartClock"), QVariant::fromValue(&m_chartClock) },
        { QStringLiteral("darkTheme"), m_colorScheme->dark() },
    });
    m_engine.load(mainQml);
    m_ui.reset();
    m_window
        = m_engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(m_engine.rootObjects().first());
    if (!m_window)
        return nullptr;
    if (m_placement)
        m_placement->restore(m_window);
    connect(m_colorScheme.get(), &ColorScheme::darkChanged, m_window,
        [this] { m_window->setProperty("darkTheme", m_colorScheme->dark()); });
    m_home.setUp(m_window);
    m_refresh.watch(m_window);
    // The tray waits for the first frame: nothing of the session bus holds the start.
    connect(
        m_window, &QQuickWindow::frameSwapped, this,
        [this] {
            if (DesktopBus::connected())
                m_tray = std::make_unique<TrayPresence>(m_home, m_state, m_recent, m_chartClock, m_window);
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    m_notices.setWindow(m_window);
    return m_window;
}

// Call it before build(), which restores the placement only if one is set by then.
void AppShell::rememberPlacement(const QString &filePath)
{
    m_placement = std::make_unique<WindowPlacement>(filePath);
}

void AppShell::applyRemoteSettings(const PackageInfo &installed)
{
    if (!m_updateNotice.applyRemoteSettings() || !m_window)
        return;
    // The check waits for the next frame that the window draws anyway (a load draws frames, so
    // does any change on screen); asking for a frame here would draw one that nothing needs.
    connect(
        m_window, &QQuickWindow::frameSwapped, this,
        [this, build = installed.buildNumber] {
            // Queued, this runs from the event loop after the frame, and only once. It captures
            // the build number by value because `installed` is a reference that may be gone by
            // then.
            m_updateNotice.checkForNewVersion(build, [this] { return m_home.messageBar()->show(UpdateNotice::text); });
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}
