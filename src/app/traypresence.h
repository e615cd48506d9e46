#pragma once

#include "chartwords.h"
#include "closetotray.h"
#include "dbusmenu.h"
#include "statusnotifieritem.h"
#include "traymenu.h"
#include "trayregistration.h"

#include <QObject>
#include <QPointer>

class ChartClock;
class ForecastState;
class MyHomePageState;
class QWindow;
class RecentChoices;

// The application in the desktop's tray, while there is one: its icon with the temperature now,
// a tooltip with the place, the chart's words and its run, a click that brings the window to the
// front or minimises it, the menu, and closing the window to the tray.
class TrayPresence : public QObject {
    Q_OBJECT
public:
    TrayPresence(MyHomePageState &home, const ForecastState &state, RecentChoices &recent, ChartClock &clock,
        QWindow *window, QObject *parent = nullptr);

    const TrayRegistration &registration() const { return m_registration; }

private:
    // The shown chart from now on.
    void follow();
    // The icon and the tooltip as the shown chart and now make them.
    void update();
    void activate();

    MyHomePageState &m_home;
    const ForecastState &m_state;
    ChartClock &m_clock;
    QPointer<QWindow> m_window;
    DBusMenu m_menu;
    StatusNotifierItem m_item;
    ChartWords m_words;
    QString m_temperature;
    TrayMenu m_trayMenu;
    TrayRegistration m_registration;
    CloseToTray m_closeToTray;
};
