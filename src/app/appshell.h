#pragma once

#include "chartcache.h"
#include "chartclock.h"
#include "chartexportactions.h"
#include "citychooser.h"
#include "desktopurllauncher.h"
#include "dialogtexts.h"
#include "forecastnotices.h"
#include "forecaststate.h"
#include "keptforecasts.h"
#include "linkopener.h"
#include "meteogramclient.h"
#include "myhomepagestate.h"
#include "placefinder.h"
#include "placeresolver.h"
#include "preferencesstore.h"
#include "quietrefresh.h"
#include "recentchoices.h"
#include "recentplaces.h"
#include "settings.h"
#include "updatenotice.h"

#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>

#include <memory>

class Clock;
class ColorScheme;
class QQuickWindow;
class TrayPresence;
class WindowPlacement;
struct PackageInfo;

// The application: it makes every part once and wires them together, starts the start-up loads
// (the update-info document, the cities document and the stored place's page), and shows the
// window with the home screen. It lives as long as the process. The members are declared in the order they depend
// on each other, so each one is destroyed before what it refers to: the QML engine first, the
// shared state last.
class AppShell : public QObject {
    Q_OBJECT
public:
    // The preferences are kept in the file at `preferencesPath`, the last charts in `chartsFolder`.
    AppShell(Settings settings, const QString &preferencesPath, const QString &chartsFolder, const Clock &clock,
        std::unique_ptr<UrlLauncher> launcher = std::make_unique<DesktopUrlLauncher>(), QObject *parent = nullptr);
    ~AppShell() override;

    // Starts what needs no window: the update-info and cities loads, and the stored place's page,
    // whose answer the first forecast load takes. The network works while the rest starts.
    void start();
    // Makes the user interface and shows the window once the home screen exists. Gives the
    // window, or nothing when the user interface could not be made.
    QQuickWindow *build();
    // Puts the window back where the user left it, from that file, and keeps it there.
    void rememberPlacement(const QString &filePath);

    const ForecastState &state() const { return m_state; }
    const MeteogramClient &client() const { return m_client; }
    const UpdateNotice &updateNotice() const { return m_updateNotice; }
    CityChooser &cities() { return m_cities; }
    const ChartExportActions &exporter() const { return m_exporter; }
    MyHomePageState &home() { return m_home; }
    const QuietRefresh &refresh() const { return m_refresh; }
    QQmlApplicationEngine &engine() { return m_engine; }
    // The tray, once the first frame is drawn, on a session bus; else nothing.
    const TrayPresence *tray() const { return m_tray.get(); }

private:
    // A place chosen from the city list, the recent places or a search, as the resolver gives it:
    // shown, saved, and first among the recent places.
    void choose(const City &place);
    // Once the update-info document and the package information are there.
    void applyRemoteSettings(const PackageInfo &installed);

    const Settings m_settings;
    const Clock &m_clock;
    ForecastState m_state;
    PreferencesStore m_store;
    MeteogramClient m_client;
    ChartCache m_charts;
    KeptForecasts m_kept;
    UpdateNotice m_updateNotice;
    std::unique_ptr<UrlLauncher> m_launcher;
    std::unique_ptr<WindowPlacement> m_placement;
    std::unique_ptr<ColorScheme> m_colorScheme;
    MyHomePageState m_home;
    QuietRefresh m_refresh;
    ForecastNotices m_notices;
    CityChooser m_cities;
    RecentPlaces m_recentPlaces;
    RecentChoices m_recent;
    PlaceFinder m_places;
    PlaceResolver m_resolver;
    LinkOpener m_links;
    ChartExportActions m_exporter;
    ChartClock m_chartClock;
    DialogTexts m_dialogTexts;
    QQmlApplicationEngine m_engine;
    // The window's QML from start() to build(): compiled, nothing made.
    std::unique_ptr<QQmlComponent> m_ui;
    QPointer<QQuickWindow> m_window;
    std::unique_ptr<TrayPresence> m_tray;
};
