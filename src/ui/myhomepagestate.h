#pragma once

#include "forecastview.h"
#include "mainmenumodel.h"
#include "messagebarstate.h"
#include "packageinfo.h"

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Clock;

class MeteogramClient;
class PreferencesStore;
class QQuickWindow;
class UrlLauncher;
struct ForecastState;
struct Settings;

// The home screen's controller. Every change that the screen shows is made through setState(),
// which asks for one build on the next turn of the event loop (several changes in one turn give
// one build, as a toolkit coalesces rebuilds into one frame). A build records the window's size
// and, once both ready flags are set, puts up a new forecast view, which starts a load.
class MyHomePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the home screen's state")

    Q_PROPERTY(QString cityName READ cityName NOTIFY cityNameChanged)
    Q_PROPERTY(bool advRemoved READ advRemoved NOTIFY advRemovedChanged)
    Q_PROPERTY(bool isLandscape READ isLandscape NOTIFY isLandscapeChanged)
    Q_PROPERTY(bool showsLegend READ showsLegend NOTIFY showsLegendChanged)
    Q_PROPERTY(QSizeF sceenSize READ sceenSize NOTIFY sceenSizeChanged)
    Q_PROPERTY(ForecastView *forecast READ forecast NOTIFY forecastChanged)
    Q_PROPERTY(int buildCount READ buildCount NOTIFY built)
    Q_PROPERTY(MainMenuModel *menuRows READ menuRows CONSTANT)
    Q_PROPERTY(QStringList cityItems READ cityItems NOTIFY cityItemsChanged)
    Q_PROPERTY(MessageBarState *messageBar READ messageBar CONSTANT)

public:
    MyHomePageState(ForecastState &state, PreferencesStore &store, MeteogramClient &client, const Clock &clock,
                    const Settings &settings, UrlLauncher &launcher, QObject *parent = nullptr);
    ~MyHomePageState() override;

    // The set-up, once, when the screen exists in its window: package information, stored
    // settings, lifecycle registration, and then the first frame is let through.
    void setUp(QQuickWindow *window);

    QString cityName() const { return m_cityName; }
    bool advRemoved() const { return m_advRemoved; }
    bool isLandscape() const { return m_isLandscape; }
    bool showsLegend() const { return m_showsLegend; }
    QSizeF sceenSize() const { return m_sceenSize; }
    ForecastView *forecast() const { return m_forecast; }
    int buildCount() const { return m_buildCount; }
    const PackageInfo &packageInfo() const { return m_packageInfo; }
    MainMenuModel *menuRows() { return &m_menuRows; }
    // The city list's items, in the order of the sorted cities document.
    QStringList cityItems() const { return m_cityItems; }
    MessageBarState *messageBar() { return &m_messageBar; }

    // A state update: the change runs now, and the screen builds again on the next turn.
    void setState(const std::function<void()> &change);
    // A new build, and with it a new forecast load.
    Q_INVOKABLE void reload();
    // The remove button: the header band goes for good.
    Q_INVOKABLE void removeAdvertising();
    // A double tap on the chart: in a window wider than high the legend pane goes or comes back
    // (for the rest of the run); in any other window nothing happens.
    Q_INVOKABLE void toggleLegend();
    // The update-info document has arrived: a chart that waited for it can show.
    void updateInfoArrived();

    // The menu button: the rows for this opening, then the menu. (The menu's "ОК", Esc and a
    // press outside close it with no action.)
    Q_INVOKABLE void _menuMain();
    // A row of the menu, chosen after the menu has closed.
    Q_INVOKABLE void chooseMenuRow(MainMenuModel::Action action);
    // An item of the city list: its place becomes the current one, is saved and loaded.
    Q_INVOKABLE void chooseCity(int index);

    // The shown chart out of the application (Ctrl+S, Ctrl+C): into a PNG file, or onto the
    // clipboard. False, with a warning in the log, when no chart is shown or it cannot go there.
    Q_INVOKABLE bool saveChart(const QUrl &file);
    Q_INVOKABLE bool copyChart();
    // Where the chart is saved unless the user says otherwise: the pictures folder, under a name
    // with the place and the time.
    Q_INVOKABLE QUrl chartFileUrl() const;

    // The dialogs the menu's rows open. The city list, when the cities document can't give one,
    // ends in an error report instead; the about box reads the installed version each time.
    void _selectCity();
    void msgLegend();
    void _showInfo();
    void _showAbout();

    void _savePreferences();
    void onApplicationStateChanged(Qt::ApplicationState applicationState);

Q_SIGNALS:
    void cityNameChanged();
    void advRemovedChanged();
    void isLandscapeChanged();
    void showsLegendChanged();
    void sceenSizeChanged();
    void forecastChanged();
    void built();
    void cityItemsChanged();

    // The dialogs to put up; the home screen opens them.
    void menuRequested();
    void cityListRequested();
    void legendRequested();
    void infoRequested();
    void aboutRequested(const QString &text);

private:
    void _initPackageInfo();
    void _loadPreferences();
    void _reload();
    void build();
    void openLink(const QUrl &address);
    // The PNG bytes of the chart on screen; none while a load runs or after it failed.
    QByteArray shownChart() const;

    ForecastState &m_state;
    PreferencesStore &m_store;
    MeteogramClient &m_client;
    const Clock &m_clock;
    const Settings &m_settings;
    UrlLauncher &m_launcher;
    QPointer<QQuickWindow> m_window;
    PackageInfo m_packageInfo = PackageInfo::unknown();
    bool m_buildScheduled = false;

    // What the latest build showed.
    QString m_cityName;
    bool m_advRemoved = false;
    bool m_isLandscape = false;
    bool m_showsLegend = false;
    bool m_legendHidden = false;
    QSizeF m_sceenSize;
    QPointer<ForecastView> m_forecast;
    int m_buildCount = 0;

    MainMenuModel m_menuRows;
    // The entries behind the city list's items, index for index.
    QJsonArray m_cityEntries;
    QStringList m_cityItems;
    MessageBarState m_messageBar;
};
