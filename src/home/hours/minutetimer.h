#pragma once

#include <QTimer>

// Wakes once, at the start of the next minute of a clock's time: what the chart says of now
// changes no more often, so nothing runs in between. Coarse: the now line moves about a pixel in
// ten minutes, and a wake-up a few seconds late shows nothing.
class MinuteTimer : public QTimer {
    Q_OBJECT
public:
    explicit MinuteTimer(QObject *parent = nullptr);

    // Starts the wait from `nowMs` to the next minute.
    void startAt(qint64 nowMs);
    // How long that wait is: to the start of the next minute.
    static int msToNextMinute(qint64 nowMs);
};
