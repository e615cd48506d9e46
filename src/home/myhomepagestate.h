#pragma once

#include "citylist.h"
#include "forecastview.h"
#include "messagebarstate.h"
#include "packageinfo.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Clock;
class ForecastState;
class KeptForecasts;
class MeteogramClient;
class PreferencesStore;
class QQuickWindow;
class QScreen;
class UpdateNotice;

// The home screen's controller: its set-up, its builds, the stored settings, the resume rule and
// the actions of its buttons. Every change that the screen shows is made through setState(),
// which asks for one build on the next turn of the event loop: the changes of one turn (a city
// choice and its save, say) give one build, and so one forecast load. A build records the
// window's size and, once both ready flags are set, puts up a new forecast view, which starts a
// load.
class MyHomePageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the home screen's state")

    Q_PROPERTY(bool isLandscape READ isLandscape NOTIFY isLandscapeChanged)
    Q_PROPERTY(bool showsLegend READ showsLegend NOTIFY showsLegendChanged)
    Q_PROPERTY(QSizeF sceenSize READ sceenSize NOTIFY sceenSizeChanged)
    Q_PROPERTY(ForecastView *forecast READ forecast NOTIFY forecastChanged)
    Q_PROPERTY(int buildCount READ buildCount NOTIFY built)
    Q_PROPERTY(MessageBarState *messageBar READ messageBar CONSTANT)
    Q_PROPERTY(QString aboutText READ aboutText NOTIFY packageInfoChanged)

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

    bool isLandscape() const { return m_isLandscape; }
    bool showsLegend() const { return m_showsLegend; }
    QSizeF sceenSize() const { return m_sceenSize; }
    ForecastView *forecast() const { return m_forecast; }
    int buildCount() const { return m_buildCount; }
    MessageBarState *messageBar() { return &m_messageBar; }
    const PackageInfo &packageInfo() const { return m_packageInfo; }
    QString aboutText() const;
    // The two ready flags: forecast loads start once both are set.
    bool packageInfoLoaded() const { return m_packageInfoLoaded; }
    bool prefsLoaded() const { return m_prefsLoaded; }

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

    void _savePreferences();
    void onApplicationStateChanged(Qt::ApplicationState applicationState);

Q_SIGNALS:
    void isLandscapeChanged();
    void showsLegendChanged();
    void sceenSizeChanged();
    void forecastChanged();
    void built();
    void packageInfoChanged();

private:
    void watchScreen(QScreen *screen);
    void _initPackageInfo();
    void _loadPreferences();
    // The stored place, with the current place's parts where none is stored.
    City storedPlace() const;
    void _reload();
    void build();
    // The end of a view's load: a chart is kept, a failure is told in the message bar.
    void loaded(ForecastView *view, const Expected<Forecast> &outcome);

    ForecastState &m_state;
    PreferencesStore &m_store;
    MeteogramClient &m_client;
    KeptForecasts &m_kept;
    const UpdateNotice &m_updateNotice;
    const Clock &m_clock;
    const QString m_aboutFormat;
    QPointer<QQuickWindow> m_window;
    PackageInfo m_packageInfo = PackageInfo::unknown();
    bool m_packageInfoLoaded = false;
    bool m_prefsLoaded = false;
    bool m_buildScheduled = false;
    // Size changes that follow each other (an edge being dragged) build once the size has rested.
    QTimer m_resizeRest;
    QMetaObject::Connection m_orientation;

    // What the latest build showed.
    bool m_isLandscape = false;
    bool m_showsLegend = false;
    bool m_legendHidden = false;
    QSizeF m_sceenSize;
    QPointer<ForecastView> m_forecast;
    int m_buildCount = 0;

    MessageBarState m_messageBar;
};
