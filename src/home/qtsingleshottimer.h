#pragma once

#include "singleshottimer.h"

#include <QTimer>

// The wait as the event loop measures it.
class QtSingleShotTimer final : public SingleShotTimer {
    Q_OBJECT
public:
    explicit QtSingleShotTimer(QObject *parent = nullptr);

    void start(std::chrono::milliseconds wait) override;
    void stop() override;

private:
    QTimer m_timer;
};
