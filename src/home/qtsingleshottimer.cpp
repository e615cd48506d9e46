/*
 * Passes waits on to a single-shot QTimer, whose timeout is relayed as the base class's signal;
 * starting during a wait begins it anew.
 */
#include "qtsingleshottimer.h"

QtSingleShotTimer::QtSingleShotTimer(QObject *parent)
    : SingleShotTimer(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SingleShotTimer::timeout);
}

void QtSingleShotTimer::start(std::chrono::milliseconds wait)
{
    m_timer.start(wait);
}

void QtSingleShotTimer::stop()
{
    m_timer.stop();
}
