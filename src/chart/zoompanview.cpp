#include "zoompanview.h"

#include <QGuiApplication>
#include <QLineF>
#include <QQmlListReference>
#include <QStyleHints>
#include <QVariantAnimation>
#include <QtMath>

#include <cmath>
#include <limits>

namespace {

// One notch of a common mouse wheel (120 units) zooms by 10%, the step desktop viewers use.
constexpr qreal kWheelStepFactor = 1.1;
constexpr qreal kWheelNotch = 120.0;

// After release the velocity decays as e^(-kFriction t), leaving 0.0000135 of the speed after one
// second: a glide that carries a fling a little further and is over in well under a second.
const qreal kFriction = -std::log(0.0000135);
// Logical pixels per second: slower motion can no longer be seen, the glide ends there.
constexpr qreal kPanRestSpeed = 10.0;
// Relative zoom rates per second: below the first a release does not keep zooming, below the
// second a zooming glide has faded out.
constexpr qreal kMinZoomFlingRate = 0.1;
constexpr qreal kZoomRestRate = 0.01;

// Fingers closer together than this (logical pixels from their centroid) give no usable zoom
// ratio: a pixel of jitter would be a large factor.
constexpr qreal kMinSpan = 1.0;

QQmlListReference contentList(QQmlListProperty<QObject> *list)
{
    return QQmlListReference(static_cast<ZoomPanView *>(list->object)->contentItem(), "data");
}

void appendContent(QQmlListProperty<QObject> *list, QObject *object)
{
    contentList(list).append(object);
}

qsizetype contentCount(QQmlListProperty<QObject> *list)
{
    return contentList(list).count();
}

QObject *contentAt(QQmlListProperty<QObject> *list, qsizetype index)
{
    return contentList(list).at(index);
}

void clearContent(QQmlListProperty<QObject> *list)
{
    contentList(list).clear();
}

// The share of a decaying motion's whole travel covered after `seconds`, frozen once the motion
// has faded out at `limit`; multiplied by the initial rate it gives the distance.
qreal decayedTravel(qreal seconds, qreal limit)
{
    return (1.0 - std::exp(-kFriction * qMin(seconds, limit))) / kFriction;
}

} // namespace

ZoomPanView::ZoomPanView(QQuickItem *parent)
    : QQuickItem(parent)
    , m_content(new QQuickItem(this))
    , m_flingAnimation(new QVariantAnimation(this))
{
    setClip(true);
    setAcceptTouchEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    // Items and pointer handlers declared in the view (a double-tap detector, a MouseArea) lie
    // above it, and one that claims a press would keep the view from ever seeing it. So the view
    // watches the pointer events on their way to its content, and takes over once they turn out
    // to be a drag or a pinch.
    setFiltersChildMouseEvents(true);
    m_content->setTransformOrigin(QQuickItem::TopLeft);
    // A zoomed picture is filtered, not sampled, so it stays smooth at every scale.
    m_content->setSmooth(true);
    connect(m_flingAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &seconds) { advanceFling(seconds.toReal()); });
}

QQmlListProperty<QObject> ZoomPanView::contentData()
{
    return QQmlListProperty<QObject>(this, nullptr, &appendContent, &contentCount, &contentAt, &clearContent);
}

void ZoomPanView::setMinScale(qreal minScale)
{
    if (minScale == m_minScale)
        return;
    m_minScale = minScale;
    Q_EMIT minScaleChanged();
    const QPointF centre(width() / 2, height() / 2);
    transformAbout(centre, centre, 1.0);
}

void ZoomPanView::setMaxScale(qreal maxScale)
{
    if (maxScale == m_maxScale)
        return;
    m_maxScale = maxScale;
    Q_EMIT maxScaleChanged();
    const QPointF centre(width() / 2, height() / 2);
    transformAbout(centre, centre, 1.0);
}

void ZoomPanView::setInteractive(bool interactive)
{
    if (interactive == m_interactive)
        return;
    m_interactive = interactive;
    if (!interactive) {
        m_flingAnimation->stop();
        const bool grabbing = m_recognised;
        cancelInteraction();
        if (grabbing) {
            ungrabMouse();
            ungrabTouchPoints();
        }
    }
    Q_EMIT interactiveChanged();
}

void ZoomPanView::resetTransform()
{
    m_flingAnimation->stop();
    setTransform(1.0, QPointF());
}

void ZoomPanView::zoomBy(qreal factor)
{
    if (!(factor > 0.0))
        return;
    m_flingAnimation->stop();
    const QPointF centre(width() / 2, height() / 2);
    transformAbout(centre, centre, factor);
}

qreal ZoomPanView::lowestZoom() const
{
    // The content is laid out at the view's size and must cover all of the view, so it can never
    // be shown smaller than at scale 1, whatever minScale allows.
    return qMax(m_minScale, 1.0);
}

qreal ZoomPanView::highestZoom() const
{
    return qMax(m_maxScale, lowestZoom());
}

void ZoomPanView::setTransform(qreal zoom, QPointF offset)
{
    zoom = qBound(lowestZoom(), zoom, highestZoom());
    // The scaled content spans [offset, offset + zoom * size] and must reach both edges.
    offset.setX(qBound(width() * (1.0 - zoom), offset.x(), 0.0));
    offset.setY(qBound(height() * (1.0 - zoom), offset.y(), 0.0));
    const bool zoomMoved = zoom != m_zoom;
    const bool offsetMoved = offset.x() != m_offset.x() || offset.y() != m_offset.y();
    m_zoom = zoom;
    m_offset = offset;
    m_content->setScale(zoom);
    m_content->setPosition(offset);
    if (zoomMoved)
        Q_EMIT zoomChanged();
    if (offsetMoved)
        Q_EMIT offsetChanged();
}

void ZoomPanView::transformAbout(QPointF from, QPointF to, qreal ratio)
{
    // The content point under `from` ends up under `to`, as far as the bounds allow.
    const QPointF anchor = (from - m_offset) / m_zoom;
    const qreal zoom = qBound(lowestZoom(), m_zoom * ratio, highestZoom());
    setTransform(zoom, to - anchor * zoom);
}

void ZoomPanView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    m_content->setSize(newGeometry.size());
    // The bounds follow the size.
    setTransform(m_zoom, m_offset);
}

void ZoomPanView::mousePressEvent(QMouseEvent *event)
{
    event->setAccepted(handlePointerEvent(event));
}

void ZoomPanView::mouseMoveEvent(QMouseEvent *event)
{
    event->setAccepted(handlePointerEvent(event));
}

void ZoomPanView::mouseReleaseEvent(QMouseEvent *event)
{
    event->setAccepted(handlePointerEvent(event));
}

void ZoomPanView::mouseUngrabEvent()
{
    cancelInteraction();
}

void ZoomPanView::touchEvent(QTouchEvent *event)
{
    if (event->type() == QEvent::TouchCancel)
        cancelInteraction();
    else
        event->setAccepted(handlePointerEvent(event));
}

void ZoomPanView::touchUngrabEvent()
{
    cancelInteraction();
}

bool ZoomPanView::childMouseEventFilter(QQuickItem *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        // Once the gesture is the view's, the items inside get no more of it.
        return handlePointerEvent(static_cast<QPointerEvent *>(event));
    default:
        return false;
    }
}

void ZoomPanView::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Sideways scrolling means nothing here; it stays with whoever wants it.
    if (!m_interactive || delta == 0) {
        event->ignore();
        return;
    }
    m_flingAnimation->stop();
    Q_EMIT interactionStarted(0);
    transformAbout(event->position(), event->position(), std::pow(kWheelStepFactor, delta / kWheelNotch));
    Q_EMIT interactionUpdated(0);
    Q_EMIT interactionEnded(QPointF(), 0.0);
    event->accept();
}

bool ZoomPanView::handlePointerEvent(QPointerEvent *event)
{
    if (!m_interactive || (m_device && event->pointingDevice() != m_device))
        return false;
    const auto timeMs = qint64(event->timestamp());
    // The view follows a pointer both as a target and as a grabber, so one event may arrive more
    // than once; but a new press of a pointer still followed means that its release went to
    // another item that kept the grab.
    for (const QEventPoint &point : event->points()) {
        if (point.state() == QEventPoint::State::Pressed && m_pointers.contains(point.id())
            && timeMs != m_lastEventMs) {
            cancelInteraction();
            break;
        }
    }

    const bool wasRecognised = m_recognised;
    QList<QEventPoint> pressed;
    QList<int> released;
    bool moved = false;
    for (const QEventPoint &point : event->points()) {
        // The event may be addressed to an item inside, in coordinates of its own.
        const QPointF position = mapFromScene(point.scenePosition());
        auto tracked = m_pointers.find(point.id());
        if (point.state() == QEventPoint::State::Pressed) {
            if (tracked == m_pointers.end() && contains(position))
                pressed.append(point);
            continue;
        }
        if (tracked == m_pointers.end())
            continue;
        if (*tracked != position) {
            *tracked = position;
            moved = true;
        }
        if (point.state() == QEventPoint::State::Released)
            released.append(point.id());
    }

    if (moved || !pressed.isEmpty() || !released.isEmpty()) {
        m_lastEventMs = timeMs;
        // Movement belongs to the pointers that made it, before any of them leaves or joins.
        if (moved)
            pointersMoved(event, timeMs);
        if (!pressed.isEmpty() || !released.isEmpty())
            pointerSetChanged(event, timeMs, pressed, released);
    }
    // Until a drag or pinch is recognised, presses go on to the items and handlers in and around
    // the view: a tap or a double tap there must still work.
    return wasRecognised || m_recognised;
}

void ZoomPanView::pointersMoved(QPointerEvent *event, qint64 timeMs)
{
    const QPointF newCentroid = centroid();
    const qreal newSpan = span(newCentroid);
    if (!m_recognised) {
        if (!beyondSlop(newCentroid, newSpan))
            return;
        m_recognised = true;
    }
    if (!m_active) {
        grabPointers(event);
        startInteraction(timeMs, newCentroid, newSpan);
        return;
    }
    const qreal ratio = m_pointers.size() > 1 && m_lastSpan >= kMinSpan ? newSpan / m_lastSpan : 1.0;
    transformAbout(m_lastCentroid, newCentroid, ratio);
    m_lastCentroid = newCentroid;
    m_lastSpan = newSpan;
    addSamples(timeMs, newCentroid, newSpan);
    Q_EMIT interactionUpdated(m_activeCount);
}

void ZoomPanView::pointerSetChanged(
    QPointerEvent *event, qint64 timeMs, const QList<QEventPoint> &pressed, const QList<int> &released)
{
    if (m_active)
        endInteraction(timeMs, pressed.isEmpty() && released.size() == m_pointers.size());
    if (m_pointers.isEmpty()) {
        // A new touch stops the glide of the last one.
        m_flingAnimation->stop();
        m_device = event->pointingDevice();
    }
    for (const int id : released)
        m_pointers.remove(id);
    for (const QEventPoint &point : pressed) {
        m_pointers.insert(point.id(), mapFromScene(point.scenePosition()));
        // Follow the pointer without taking it from anyone until it turns out to be a drag; a
        // finger that joins a recognised gesture is the view's at once.
        if (m_recognised)
            event->setExclusiveGrabber(point, this);
        else
            event->addPassiveGrabber(point, this);
    }
    if (m_pointers.isEmpty()) {
        forgetPointers();
        return;
    }
    m_slopCentroid = centroid();
    m_slopSpan = span(m_slopCentroid);
}

QPointF ZoomPanView::centroid() const
{
    QPointF sum;
    for (const QPointF &position : m_pointers)
        sum += position;
    return sum / qreal(m_pointers.size());
}

qreal ZoomPanView::span(QPointF centroid) const
{
    qreal sum = 0.0;
    for (const QPointF &position : m_pointers)
        sum += QLineF(centroid, position).length();
    return sum / qreal(m_pointers.size());
}

bool ZoomPanView::beyondSlop(QPointF newCentroid, qreal newSpan) const
{
    const int slop = QGuiApplication::styleHints()->startDragDistance();
    return QLineF(m_slopCentroid, newCentroid).length() > slop
        || (m_pointers.size() > 1 && qAbs(newSpan - m_slopSpan) > slop);
}

void ZoomPanView::grabPointers(QPointerEvent *event)
{
    for (const QEventPoint &point : event->points()) {
        if (!m_pointers.contains(point.id()))
            continue;
        event->removePassiveGrabber(point, this);
        event->setExclusiveGrabber(point, this);
    }
    // Once the gesture is the view's, no Flickable or handler around it may take it back.
    if (event->isSinglePointEvent())
        setKeepMouseGrab(true);
    else
        setKeepTouchGrab(true);
}

void ZoomPanView::startInteraction(qint64 timeMs, QPointF centroid, qreal span)
{
    m_active = true;
    m_activeCount = int(m_pointers.size());
    m_startSpan = span;
    m_lastCentroid = centroid;
    m_lastSpan = span;
    m_centroidTracker.clear();
    m_scaleTracker.clear();
    addSamples(timeMs, centroid, span);
    Q_EMIT interactionStarted(m_activeCount);
}

void ZoomPanView::addSamples(qint64 timeMs, QPointF centroid, qreal span)
{
    m_centroidTracker.addSample(timeMs, centroid);
    // The zoom factor of a pinch is its span relative to the span where the pinch began.
    if (m_activeCount > 1 && m_startSpan >= kMinSpan)
        m_scaleTracker.addSample(timeMs, span / m_startSpan);
}

void ZoomPanView::endInteraction(qint64 timeMs, bool allLifted)
{
    const QPointF velocity = VelocityTracker::flingVelocity(m_centroidTracker.estimate(timeMs));
    const qreal factorVelocity = m_scaleTracker.estimate(timeMs).x();
    m_active = false;
    if (allLifted) {
        // The view's zoom changes by the same proportion as the pinch's factor.
        const bool pinched = m_activeCount > 1 && m_startSpan >= kMinSpan && m_lastSpan >= kMinSpan;
        startFling(velocity, pinched ? factorVelocity * m_startSpan / m_lastSpan : 0.0, m_lastCentroid);
    }
    Q_EMIT interactionEnded(velocity, scaleVelocityOf(factorVelocity));
}

void ZoomPanView::cancelInteraction()
{
    if (m_active) {
        m_active = false;
        Q_EMIT interactionEnded(QPointF(), scaleVelocityOf(0.0));
    }
    forgetPointers();
}

void ZoomPanView::forgetPointers()
{
    m_pointers.clear();
    m_device = nullptr;
    m_recognised = false;
    setKeepMouseGrab(false);
    setKeepTouchGrab(false);
}

qreal ZoomPanView::scaleVelocityOf(qreal fitted) const
{
    // One pointer has no span, so there is no zoom factor whose rate could be measured: NaN says
    // so. The application reloads on a fast one-pointer swipe down only when this value is not
    // exactly 0 (NaN is not 0), and must never reload on a wheel step, whose end carries exactly
    // 0: the pointer count tells the two apart.
    return m_activeCount > 1 ? fitted : std::numeric_limits<qreal>::quiet_NaN();
}

void ZoomPanView::startFling(QPointF velocity, qreal zoomRate, QPointF focal)
{
    const qreal speed = QLineF(QPointF(), velocity).length();
    m_fling = Fling();
    m_fling.velocity = velocity;
    m_fling.zoomRate = zoomRate;
    m_fling.focal = focal;
    // Under exponential decay a rate r fades to the rest rate after ln(r / rest) / kFriction.
    if (speed > kPanRestSpeed)
        m_fling.panSeconds = std::log(speed / kPanRestSpeed) / kFriction;
    if (qAbs(zoomRate) > kMinZoomFlingRate)
        m_fling.zoomSeconds = std::log(qAbs(zoomRate) / kZoomRestRate) / kFriction;
    const int durationMs = qCeil(qMax(m_fling.panSeconds, m_fling.zoomSeconds) * 1000.0);
    if (durationMs <= 0)
        return;
    m_flingAnimation->setStartValue(0.0);
    m_flingAnimation->setEndValue(durationMs / 1000.0);
    m_flingAnimation->setDuration(durationMs);
    m_flingAnimation->start();
}

void ZoomPanView::advanceFling(qreal seconds)
{
    if (seconds <= m_fling.elapsed)
        return;
    const qreal pan = decayedTravel(seconds, m_fling.panSeconds) - decayedTravel(m_fling.elapsed, m_fling.panSeconds);
    const qreal zoomLog
        = decayedTravel(seconds, m_fling.zoomSeconds) - decayedTravel(m_fling.elapsed, m_fling.zoomSeconds);
    m_fling.elapsed = seconds;
    const qreal zoomBefore = m_zoom;
    const QPointF offsetBefore = m_offset;
    // The zoom rate is relative, so it accumulates in the logarithm of the zoom.
    transformAbout(m_fling.focal, m_fling.focal + m_fling.velocity * pan, std::exp(m_fling.zoomRate * zoomLog));
    // Held at the bounds on every side it moves to: nothing is left to animate.
    if (m_zoom == zoomBefore && m_offset.x() == offsetBefore.x() && m_offset.y() == offsetBefore.y())
        m_flingAnimation->stop();
}
