#pragma once

#include "velocitytracker.h"

#include <QHash>
#include <QPointF>
#include <QQmlListProperty>
#include <QQuickItem>

class QPointerEvent;
class QPointingDevice;
class QVariantAnimation;

// A clipped viewport onto its content, which is laid out at the view's own size and can be zoomed
// and panned: dragged with the left mouse button or one finger, pinched with two or more, zoomed
// with the wheel, and left to glide on after a fast release. The content always covers the whole
// view. Each drag or pinch is reported as it is recognised, as it changes the view and when it
// ends (with the release velocity); each wheel step as one short interaction of its own.
class ZoomPanView : public QQuickItem {
    Q_OBJECT

    Q_PROPERTY(QQuickItem *contentItem READ contentItem CONSTANT)
    Q_PROPERTY(QQmlListProperty<QObject> contentData READ contentData)
    Q_PROPERTY(qreal minScale READ minScale WRITE setMinScale NOTIFY minScaleChanged)
    Q_PROPERTY(qreal maxScale READ maxScale WRITE setMaxScale NOTIFY maxScaleChanged)
    Q_PROPERTY(qreal zoom READ zoom NOTIFY zoomChanged)
    Q_PROPERTY(QPointF offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool interactive READ isInteractive WRITE setInteractive NOTIFY interactiveChanged)
    Q_CLASSINFO("DefaultProperty", "contentData")

public:
    explicit ZoomPanView(QQuickItem *parent = nullptr);

    QQuickItem *contentItem() const { return m_content; }
    QQmlListProperty<QObject> contentData();

    qreal minScale() const { return m_minScale; }
    void setMinScale(qreal minScale);
    qreal maxScale() const { return m_maxScale; }
    void setMaxScale(qreal maxScale);
    qreal zoom() const { return m_zoom; }
    QPointF offset() const { return m_offset; }
    bool isInteractive() const { return m_interactive; }
    void setInteractive(bool interactive);

    // Back to the whole content at scale 1.
    Q_INVOKABLE void resetTransform();
    // Zooms about the view's centre, for the keyboard; not reported as an interaction.
    Q_INVOKABLE void zoomBy(qreal factor);

Q_SIGNALS:
    void minScaleChanged();
    void maxScaleChanged();
    void zoomChanged();
    void offsetChanged();
    void interactiveChanged();

    // pointerCount: the pointers in contact; 0 for a wheel step.
    void interactionStarted(int pointerCount);
    void interactionUpdated(int pointerCount);
    // velocity: of the pointers' centroid at release, logical pixels per second, y down; zero
    // when the release was no fling. scaleVelocity: of the pinch's zoom factor, per second.
    void interactionEnded(QPointF velocity, qreal scaleVelocity);

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;
    void wheelEvent(QWheelEvent *event) override;

private:
    qreal lowestZoom() const;
    qreal highestZoom() const;
    void setTransform(qreal zoom, QPointF offset);
    void transformAbout(QPointF from, QPointF to, qreal ratio);

    // Whether the event belongs to a drag or pinch of the view's.
    bool handlePointerEvent(QPointerEvent *event);
    void pointersMoved(QPointerEvent *event, qint64 timeMs);
    void pointerSetChanged(
        QPointerEvent *event, qint64 timeMs, const QList<QEventPoint> &pressed, const QList<int> &released);
    QPointF centroid() const;
    qreal span(QPointF centroid) const;
    bool beyondSlop(QPointF centroid, qreal span) const;
    void grabPointers(QPointerEvent *event);
    void startInteraction(qint64 timeMs, QPointF centroid, qreal span);
    void addSamples(qint64 timeMs, QPointF centroid, qreal span);
    void endInteraction(qint64 timeMs, bool allLifted);
    void cancelInteraction();
    void forgetPointers();
    qreal scaleVelocityOf(qreal fitted) const;

    void startFling(QPointF velocity, qreal zoomRate, QPointF focal);
    void advanceFling(qreal seconds);

    QQuickItem *m_content = nullptr;
    qreal m_minScale = 0.8;
    qreal m_maxScale = 2.5;
    qreal m_zoom = 1.0;
    QPointF m_offset;
    bool m_interactive = true;

    // The pointers in contact that were pressed on the view, by id, in view coordinates.
    QHash<int, QPointF> m_pointers;
    const QPointingDevice *m_device = nullptr;
    qint64 m_lastEventMs = -1;
    // Where the pointers were when their set last changed: the drag threshold counts from there.
    QPointF m_slopCentroid;
    qreal m_slopSpan = 0.0;
    // Once a drag or pinch is recognised the view holds the pointers' grab until all are lifted.
    bool m_recognised = false;

    bool m_active = false;
    int m_activeCount = 0;
    qreal m_startSpan = 0.0;
    QPointF m_lastCentroid;
    qreal m_lastSpan = 0.0;
    VelocityTracker m_centroidTracker;
    VelocityTracker m_scaleTracker;

    struct Fling {
        QPointF velocity;
        qreal zoomRate = 0.0; // relative: d(ln zoom)/dt
        QPointF focal;
        qreal panSeconds = 0.0;
        qreal zoomSeconds = 0.0;
        qreal elapsed = 0.0;
    };
    Fling m_fling;
    QVariantAnimation *m_flingAnimation = nullptr;
};
