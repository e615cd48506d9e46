/*
 * Fills the tray menu with the recent places and the fixed actions, rebuilds it when the places
 * change, and turns a clicked row's number back into a place or an action.
 */
#include "traymenu.h"

#include "dbusmenu.h"
#include "myhomepagestate.h"
#include "raisewindow.h"
#include "recentchoices.h"

#include <QCoreApplication>
#include <QWindow>

namespace {

// The rows after the places' and their separator.
enum Action { Reload, Open, Quit, ActionCount };

} // namespace

TrayMenu::TrayMenu(DBusMenu &menu, RecentChoices &recent, MyHomePageState &home, QWindow *window, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
    , m_recent(recent)
    , m_home(home)
    , m_window(window)
{
    connect(&m_recent, &RecentChoices::itemsChanged, this, &TrayMenu::update);
    connect(&m_menu, &DBusMenu::clicked, this, &TrayMenu::act);
    m_recent.refresh();
    update();
}

void TrayMenu::update()
{
    QList<DBusMenu::Row> rows;
    for (const QString &item : m_recent.items())
        rows.append({ item.trimmed() });
    if (!rows.isEmpty())
        rows.append({ {}, true, true });
    // In the order of Action, which act() relies on.
    rows.append({ QStringLiteral("Обновить прогноз") });
    rows.append({ QStringLiteral("Открыть") });
    rows.append({ QStringLiteral("Выход") });
    m_menu.setRows(rows);
}

void TrayMenu::act(int row)
{
    const qsizetype places = m_recent.items().size();
    if (row < places) {
        m_recent.choose(int(row));
        return;
    }
    // Actions are counted from the end, as the separator is there only with places. With three
    // places there are 7 rows: row 4 gives 4 - (7 - 3) = 0, Reload; the separator, row 3, gives -1
    // and does nothing.
    switch (row - (m_menu.rows().size() - ActionCount)) {
    case Reload:
        m_home.reload();
        break;
    case Open:
        if (m_window)
            raiseWindow(m_window);
        break;
    case Quit:
        QCoreApplication::quit();
        break;
    }
}
