#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class Clock;

// The present as the charts read it: the application's clock. Its times are shown in local time
// (LocalTime), which follows a zone changed while the application runs.
class ChartClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the one clock of its charts")

public:
    explicit ChartClock(const Clock &clock, QObject *parent = nullptr);

    qint64 nowMillis() const;

private:
    const Clock &m_clock;
};
