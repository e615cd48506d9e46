/*
 * Keeps the tray icon, its tooltip and its menu in step with the forecast shown. A change of
 * forecast goes through follow(), which hands the view to the chart's words and listens to it;
 * changes of the words, the city name or the view's composition go straight to update().
 * Activating the icon minimises the window or raises it.
 */
#include "traypresence.h"

#include "chartclock.h"
#include "forecaststate.h"
#include "forecastwords.h"
#include "myhomepagestate.h"
#include "placetexts.h"
#include "raisewindow.h"
#include "trayiconpainter.h"

#include <QGuiApplication>
#include <QWindow>

TrayPresence::TrayPresence(MyHomePageState &home, const ForecastState &state, RecentChoices &recent, ChartClock &clock,
    QWindow *window, QObject *parent)
    : QObject(parent)
    , m_home(home)
    , m_state(state)
    , m_clock(clock)
    , m_window(window)
    , m_item(
          QGuiApplication::applicationName(), QGuiApplication::applicationDisplayName(), QLatin1String(DBusMenu::path))
    , m_trayMenu(m_menu, recent, home, window)
    , m_closeToTray(window, *home.desktopChoices(), m_registration)
{
    m_words.setClock(&m_clock);
    // The plain icon is set here because update() leaves the icon alone while the temperature
    // stays empty.
    m_item.setIcon(TrayIconPainter::paintAll({}));
    connect(&m_home, &MyHomePageState::forecastChanged, this, &TrayPresence::follow);
    connect(&m_words, &ChartWords::summaryChanged, this, &TrayPresence::update);
    connect(&m_state, &ForecastState::cityNameChanged, this, &TrayPresence::update);
    connect(&m_item, &StatusNotifierItem::activated, this, &TrayPresence::activate);
    follow();
    m_menu.exportOnBus();
    m_item.exportOnBus();
}

void TrayPresence::follow()
{
    ForecastView *view = m_home.forecast();
    m_words.setView(view);
    // The same view may come again: a second connection would run update() twice for each signal.
    if (view)
        connect(view, &ForecastView::composed, this, &TrayPresence::update, Qt::UniqueConnection);
    update();
}

void TrayPresence::update()
{
    const ForecastView *view = m_home.forecast();
    QStringList lines { m_words.summary() };
    if (view)
        lines.append(view->runLine());
    lines.removeAll(QString());
    m_item.setToolTip(PlaceTexts::placeOf(m_state.cityName()), lines.join(u'\n'));

    const std::optional<QDateTime> run = view ? view->values().run() : std::nullopt;
    const QString temperature
        = run ? ForecastWords::nowTemperature(view->values().reading(), *run, m_clock.nowMillis()) : QString();
    // The tooltip is set each time, but the icon is painted again only when its figures change.
    if (temperature == m_temperature)
        return;
    m_temperature = temperature;
    m_item.setIcon(TrayIconPainter::paintAll(m_temperature));
}

void TrayPresence::activate()
{
    if (!m_window)
        return;
    // A minimised window can still count as visible, so its state is checked too.
    if (m_window->isVisible() && m_window->isActive() && !(m_window->windowStates() & Qt::WindowMinimized))
        m_window->showMinimized();
    else
        raiseWindow(m_window);
}
