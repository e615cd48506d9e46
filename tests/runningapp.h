#pragma once

#include "appshell.h"
#include "fakeclock.h"
#include "meteogramstandin.h"
#include "standinserver.h"
#include "urllauncher.h"

#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>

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

    // Makes the application and its window; nothing has arrived yet.
    [[nodiscard]] bool launch(const MeteogramStandIn::Options &options = {});
    // Launches the application and waits for the first forecast view.
    [[nodiscard]] bool start(const MeteogramStandIn::Options &options = {});
    void stop();

    AppShell &shell() { return *m_shell; }
    MyHomePageState &home();
    QQuickWindow *window() const { return m_window; }
    StandInServer &server() { return m_server; }
    RecordingLauncher &launcher() { return *m_launcher; }

    QByteArray readPreferences() const;
    // The targets of the forecast page requests so far.
    QList<QByteArray> pageRequests() const;

    // An item of the window's scene (popups' items while they show) by its object name.
    QQuickItem *findItem(const QString &name) const;
    // The same, or a popup, failing the test when missing.
    QQuickItem *item(const QString &name) const;
    QObject *popup(const QString &name) const;
    bool isOpen(const QString &popupName) const;
    // Opens one of the home screen's dialogs by its popup's object name, as the menu would.
    void openDialog(const QString &popupName);
    // The popups that are open now, by name.
    QStringList openPopups() const;

    void click(QQuickItem *target) const;
    void click(QPointF scenePosition) const;

private:
    StandInServer m_server;
    QTemporaryDir m_dir;
    FakeClock m_clock;
    RecordingLauncher *m_launcher = nullptr;
    std::unique_ptr<AppShell> m_shell;
    QQuickWindow *m_window = nullptr;
};
