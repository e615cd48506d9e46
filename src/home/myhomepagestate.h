#pragma once

#include "buildscheduler.h"
#include "city.h"
#include "desktopchoices.h"
#include "forecastview.h"
#include "homepreferences.h"
#include "messagebarstate.h"
#include "packageinfo.h"
#include "qtsingleshottimer.h"
#include "resumerule.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Clock;
class ForecastState;
class KeptForecasts;
class MeteogramClient;
class PreferencesStore;
class QQuickWindow;
class UpdateNotice;

// The home screen's controller, the state that its QML sees and the actions of its buttons. Every
// change that the screen shows is made through setState(), which asks the build scheduler for
// one build on the next turn of the event loop. A build records the window's size and, once both
// ready flags are set (the package information here, the stored settings in the preferences),
// puts up a new forecast view, which starts a load; the end of the load is finished here.
class MyHomePageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the home screen's state")

    Q_PROPERTY(bool showsLegend READ showsLegend NOTIFY showsLegendChanged)
    Q_PROPERTY(QSizeF sceenSize READ sceenSize NOTIFY sceenSizeChanged)
    Q_PROPERTY(ForecastView *forecast READ forecast NOTIFY forecastChanged)
    Q_PROPERTY(int buildCount READ buildCount NOTIFY built)
    Q_PROPERTY(MessageBarState *messageBar READ messageBar CONSTANT)
    Q_PROPERTY(QString aboutText READ aboutText NOTIFY packageInfoChanged)
    Q_PROPERTY(DesktopChoices *desktopChoices READ desktopChoices CONSTANT)

public:
    // `aboutFormat`: the about box's text, whose one "%s" receives the installed version.
    MyHomePageState(ForecastState &state, PreferencesStore &store, MeteogramClient &client, KeptForecasts &kept,
        const UpdateNotice &updateNotice, const Clock &clock, QString aboutFormat, QObject *parent = nullptr);

    // The set-up, once, when the screen exists in its window: package information, stored
    // settings, lifecycle registration, and then the window is shown: nothing of the application
    // is drawn before the home screen exists.
    void setUp(QQuickWindow *window);
    // Before the screen exists: the stored place is read now and its page asked for, so that
    // the network works while the user interface loads; the first build's load takes that answer.
    void askForecastAhead();

    // The legend pane shows beside the place in a window that was wider than high at the latest
    // build, unless a double tap has hidden it.
    bool showsLegend() const { return landscape() && !m_legendHidden; }
    QSizeF sceenSize() const { return m_sceenSize; }
    ForecastView *forecast() const { return m_forecast; }
    int buildCount() const { return m_buildCount; }
    MessageBarState *messageBar() { return &m_messageBar; }
    DesktopChoices *desktopChoices() { return &m_desktopChoices; }
    const PackageInfo &packageInfo() const { return m_packageInfo; }
    QString aboutText() const;

    // A state update: the change runs now, and the screen builds again on the next turn.
    void setState(const std::function<void()> &change);
    // A new build, and with it a new forecast load.
    Q_INVOKABLE void reload();
    // The remove button and the menu's first row: the header band goes for good.
    Q_INVOKABLE void removeAdvertising();
    // A double tap on the chart: in a window wider than high the legend pane goes or comes back
    // (for the rest of the run); in any other window nothing happens.
    Q_INVOKABLE void toggleLegend();
    // A place of the city list: it becomes the current one, is saved and loaded.
    void choosePlace(const City &place);
    // The update-info document has arrived: a chart that waited for it can show.
    void updateInfoArrived();

    void onApplicationStateChanged(Qt::ApplicationState applicationState);

Q_SIGNALS:
    void showsLegendChanged();
    void sceenSizeChanged();
    void forecastChanged();
    void built();
    void packageInfoChanged();

private:
    bool landscape() const { return m_sceenSize.width() > m_sceenSize.height(); }
    void _initPackageInfo();
    void _reload();
    void build();
    // The end of a view's load: a chart is kept, a failure is told in the message bar.
    void loaded(ForecastView *view, const Expected<Forecast> &outcome);
    // The window waits for the load of `view` to end, and then shows.
    void showWindowAfter(const ForecastView *view);
    // The window shows once the load that it waits for has ended.
    void showWindow(const ForecastView *endedLoad);

    ForecastState &m_state;
    MeteogramClient &m_client;
    KeptForecasts &m_kept;
    const UpdateNotice &m_updateNotice;
    const QString m_aboutFormat;
    QPointer<QQuickWindow> m_window;
    PackageInfo m_packageInfo = PackageInfo::unknown();
    bool m_packageInfoLoaded = false;
    DesktopChoices m_desktopChoices;
    HomePreferences m_preferences;
    ResumeRule m_resume;
    QtSingleShotTimer m_resizeRest;
    BuildScheduler m_scheduler { m_resizeRest };

    // Hidden by a double tap, for the rest of the run.
    bool m_legendHidden = false;

    // What the latest build showed.
    QSizeF m_sceenSize;
    // Whether its place had the legend pane beside it: a build that changes that makes the place
    // anew.
    bool m_legendBesidePlace = false;
    QPointer<ForecastView> m_forecast;
    int m_buildCount = 0;
    // Whether the window waits for the first build's load to show, and the view of that load:
    // the first one, when all that it needs has come ahead.
    bool m_windowWaits = false;
    // Only compared, never followed.
    const ForecastView *m_showsWindow = nullptr;

    MessageBarState m_messageBar;
};
