#include "swipetoreload.h"

#include "log.h"

void SwipeToReload::started(int pointerCount)
{
    if (pointerCount == 2)
        m_pinch = true;
}

void SwipeToReload::updated(int pointerCount)
{
    if (pointerCount == 2)
        m_pinch = true;
}

void SwipeToReload::ended(QPointF velocity, qreal scaleVelocity)
{
    // A wheel step ends with a zoom-factor velocity of exactly 0; a one-pointer swipe does not
    // (not a number counts as not 0).
    if (!m_pinch && !(scaleVelocity == 0.0)) {
        if (velocity.y() > reloadSpeed) {
            Q_EMIT reloadRequested();
            debugPrintEx(lcScreen, QStringLiteral(">>> Swipe Down (Reload) <<<"));
        } else {
            debugPrintEx(lcScreen, QStringLiteral(">>> Swipe Down <<<"));
        }
    }
    m_pinch = false;
}
