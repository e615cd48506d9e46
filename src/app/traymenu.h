#pragma once

#include <QObject>
#include <QPointer>

class DBusMenu;
class MyHomePageState;
class QWindow;
class RecentChoices;

// The tray icon's menu: the recent places (choosing one shows it), then «Обновить прогноз»,
// «Открыть» and «Выход». It follows the recent places as they change.
class TrayMenu : public QObject {
    Q_OBJECT
public:
    TrayMenu(DBusMenu &menu, RecentChoices &recent, MyHomePageState &home, QWindow *window, QObject *parent = nullptr);

private:
    void update();
    void act(int row);

    DBusMenu &m_menu;
    RecentChoices &m_recent;
    MyHomePageState &m_home;
    QPointer<QWindow> m_window;
};
