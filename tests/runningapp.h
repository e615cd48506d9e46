#pragma once

#include "appshell.h"
#include "fakeclock.h"
#include "mainmenumodel.h"
#include "meteogramstandin.h"
#include "standinserver.h"
#include "urllauncher.h"

#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

// Answers as the test says and remembers every address it was given.
class RecordingLauncher : public UrlLauncher {
public:
    bool answer = true;
    QList<QUrl> launched;

    bool launch(const QUrl &url) override
    {
        launched.append(url);
        return answer;
    }
};

// The whole application in a window of its own, against the stand-in service, with its
// preferences in a temporary folder.
class RunningApp {
public:
    RunningApp();
    ~RunningApp();

    // The built-in settings with the stand-in as the service and the update-info server.
    Settings settings() const;
    // Makes the application and its window against the meteogram stand-in; nothing has arrived
    // yet. `beforeWindow` runs once the application has started, before its window is made.
    [[nodiscard]] bool launch(
        const MeteogramStandIn::Options &options = {}, const std::function<void()> &beforeWindow = {});
    // The same with these settings, the server answering as the test has set it up.
    [[nodiscard]] bool launch(const Settings &settings, const std::function<void()> &beforeWindow = {});
    // Launches the application and waits for the first forecast view.
    [[nodiscard]] bool start(const MeteogramStandIn::Options &options = {});
    [[nodiscard]] bool start(const Settings &settings);
    // Waits until the forecast's place shows `status` (the chart, say), as a user sees it.
    [[nodiscard]] bool waitForStatus(ForecastView::Status status, int timeoutMs = 10000);
    void stop();

    AppShell &shell() { return *m_shell; }
    ForecastView::Status shownStatus() { return home().forecast()->status(); }
    MyHomePageState &home();
    QQuickWindow *window() const { return m_window; }
    StandInServer &server() { return m_server; }
    FakeClock &clock() { return m_clock; }
    RecordingLauncher &launcher() { return *m_launcher; }

    // Where the application keeps its preferences: in a folder that does not exist yet, unless
    // a test gives another path.
    QString preferencesPath() const;
    void setPreferencesPath(const QString &path) { m_preferencesPath = path; }
    QByteArray readPreferences() const;
    // Where the application keeps its last charts: in the temporary folder, kept across a stop.
    QString chartsFolder() const { return m_dir.filePath(QStringLiteral("charts")); }
    // A path in the application's own temporary folder.
    QString dataPath(const QString &name) const { return m_dir.filePath(name); }
    void writePreferences(const QByteArray &content) const;
    // The targets of the forecast page requests so far.
    QList<QByteArray> pageRequests() const;

    // An item of the window's scene (popups' items while they show) by its object name.
    QQuickItem *findItem(const QString &name) const;
    // The same, failing the test when missing.
    QQuickItem *item(const QString &name) const;
    // A popup by its object name, failing the test when it has not been made: the home screen
    // makes each popup on its first opening, so a test opens it first.
    QObject *popup(const QString &name) const;
    // Whether the popup is open; one not made yet is not.
    bool isOpen(const QString &popupName) const;
    // Opens one of the home screen's dialogs by its popup's object name, as the menu would.
    void openDialog(const QString &popupName);
    // Acts as the menu's row with this action does once the menu has closed.
    void chooseMenuRow(MainMenuModel::Action action);
    // The popups that are open now, by name.
    QStringList openPopups() const;
    // The popups that have been made so far, by name.
    QStringList madePopups() const;

    void click(QQuickItem *target) const;
    void click(QPointF scenePosition) const;

private:
    StandInServer m_server;
    QTemporaryDir m_dir;
    QString m_preferencesPath;
    FakeClock m_clock;
    RecordingLauncher *m_launcher = nullptr;
    std::unique_ptr<AppShell> m_shell;
    QQuickWindow *m_window = nullptr;
};
