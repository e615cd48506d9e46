#pragma once

#include <QObject>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Clock;

// The present as the charts read it: the application's clock, and the user's time zone asked for
// anew each time, so that a zone changed while the application runs is followed.
class ChartClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the one clock of its charts")

public:
    using ZoneSource = std::function<QTimeZone()>;

    explicit ChartClock(const Clock &clock, ZoneSource zone = &QTimeZone::systemTimeZone, QObject *parent = nullptr);

    qint64 nowMillis() const;
    QTimeZone zone() const { return m_zone(); }

private:
    const Clock &m_clock;
    ZoneSource m_zone;
};
