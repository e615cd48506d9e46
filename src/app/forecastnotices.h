#pragma once

#include "noticerule.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <memory>

class Clock;
class DesktopNotifications;
class ForecastView;
class MyHomePageState;
class QuietRefresh;

// The notices of a newer forecast and of rain, as the notice rule has them, on the desktop; a
// click on one brings the window to the front.
class ForecastNotices : public QObject {
    Q_OBJECT
public:
    ForecastNotices(MyHomePageState &home, const QuietRefresh &refresh, const Clock &clock, QObject *parent = nullptr);
    ~ForecastNotices() override;

    // The window that a click on a notice brings to the front.
    void setWindow(QWindow *window) { m_window = window; }

private:
    void watch(ForecastView *view);
    void valuesRead();
    void show(const std::optional<QString> &text);

    MyHomePageState &m_home;
    const Clock &m_clock;
    NoticeRule m_rule;
    std::unique_ptr<DesktopNotifications> m_notifications;
    QPointer<ForecastView> m_view;
    QPointer<QWindow> m_window;
};
