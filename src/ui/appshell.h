#pragma once

#include "desktopurllauncher.h"
#include "dialogtexts.h"
#include "forecaststate.h"
#include "meteogramclient.h"
#include "preferencesstore.h"
#include "settings.h"

#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>

#include <memory>

class Clock;
class MyHomePageState;
class QQuickWindow;
class WindowPlacement;
struct PackageInfo;

// The application: its shared state and services, the start-up loads, and the window with the
// home screen. It lives as long as the process.
class AppShell : public QObject
{
    Q_OBJECT
public:
    AppShell(Settings settings, const QString &preferencesPath, const Clock &clock,
             std::unique_ptr<UrlLauncher> launcher = std::make_unique<DesktopUrlLauncher>(), QObject *parent = nullptr);
    ~AppShell() override;

    // Starts the update-info and cities loads, and shows the window once the home screen exists.
    // Gives the window, or nothing when the user interface could not be made.
    QQuickWindow *build();
    // Puts the window back where the user left it, from that file, and keeps it there.
    void rememberPlacement(const QString &filePath);

    ForecastState &state() { return m_state; }
    MyHomePageState &home() { return *m_home; }
    QQmlApplicationEngine &engine() { return m_engine; }

Q_SIGNALS:
    void updateInfoLoaded();
    void citiesLoaded();

private:
    void loadUpdateInfo();
    void loadCities();
    // Once the update-info document and the package information are there.
    void applyRemoteSettings(const PackageInfo &installed);

    const Settings m_settings;
    const Clock &m_clock;
    ForecastState m_state;
    PreferencesStore m_store;
    MeteogramClient m_client;
    std::unique_ptr<UrlLauncher> m_launcher;
    std::unique_ptr<WindowPlacement> m_placement;
    MyHomePageState *m_home;
    DialogTexts m_dialogTexts;
    QQmlApplicationEngine m_engine;
    QPointer<QQuickWindow> m_window;
};
