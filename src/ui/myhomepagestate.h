#pragma once

#include "forecastview.h"
#include "packageinfo.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Clock;

class MeteogramClient;
class PreferencesStore;
class QQuickWindow;
struct ForecastState;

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

public:
    MyHomePageState(ForecastState &state, PreferencesStore &store, MeteogramClient &client, const Clock &clock,
                    QObject *parent = nullptr);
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

private:
    void _initPackageInfo();
    void _loadPreferences();
    void _reload();
    void build();

    ForecastState &m_state;
    PreferencesStore &m_store;
    MeteogramClient &m_client;
    const Clock &m_clock;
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
};
