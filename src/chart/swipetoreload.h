#pragma once

#include <QObject>
#include <QPointF>

// The chart's three interaction handlers: a fast swipe down reloads, a pinch never does. Each
// composition of the chart makes a new one, with its pinch flag clear.
class SwipeToReload : public QObject {
    Q_OBJECT

public:
    // Release speeds above this, downward, reload (logical pixels per second).
    static constexpr qreal reloadSpeed = 1000.0;

    using QObject::QObject;

    Q_INVOKABLE void started(int pointerCount);
    Q_INVOKABLE void updated(int pointerCount);
    Q_INVOKABLE void ended(QPointF velocity, qreal scaleVelocity);

Q_SIGNALS:
    void reloadRequested();

private:
    bool m_pinch = false;
};
