#pragma once

#include "city.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

class MeteogramClient;
class MyHomePageState;
class QWindow;

// A window left open, or hidden in the tray, shows the latest model run without a click: at an
// interval, while no load runs, the service's page is asked for the shown place's latest run,
// and the home screen reloads when it is not the shown chart's, saying so by `newerRun` when a
// chart was shown. Nothing else happens when it is the same, and nothing at all while the window
// is minimised (coming back is the resume rule's).
class QuietRefresh : public QObject {
    Q_OBJECT
public:
    QuietRefresh(const MeteogramClient &client, MyHomePageState &home, std::chrono::milliseconds interval,
        QObject *parent = nullptr);

    // Starts looking, for this window.
    void watch(const QWindow *window);

Q_SIGNALS:
    // The service names a newer run of `place` than the shown chart's; the reload has begun.
    void newerRun(const City &place, const QString &runStamp);

private:
    void check();

    const MeteogramClient &m_client;
    MyHomePageState &m_home;
    QPointer<const QWindow> m_window;
    QTimer m_timer;
    // One question at a time: a slow answer is not asked again over it.
    bool m_checking = false;
};
