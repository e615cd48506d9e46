/*
 * Stacks two items of the widget's own size, one holding the declared content and one painting the
 * mask. Both start hidden. On completion the widget asks MaskImages for its mask, and the callback
 * hands the image to the painter, shows both items and reports ready.
 */
#include "blendmodewidget.h"

#include "blendmodepainter.h"
#include "maskimages.h"

#include <QQmlEngine>

BlendModeWidget::BlendModeWidget(QQuickItem *parent)
    : QQuickItem(parent)
    , m_content(new QQuickItem(this))
    , m_painter(new BlendModePainter(this))
{
    m_content->setVisible(false);
    m_painter->setVisible(false);
}

void BlendModeWidget::setMaskAsset(const QString &maskAsset)
{
    if (m_maskAsset == maskAsset)
        return;
    m_maskAsset = maskAsset;
    Q_EMIT maskAssetChanged();
}

void BlendModeWidget::setBlendMode(BlendMode blendMode)
{
    if (m_blendMode == blendMode)
        return;
    m_blendMode = blendMode;
    Q_EMIT blendModeChanged();
}

void BlendModeWidget::setVerticalAmendment(qreal verticalAmendment)
{
    // NaN never equals itself, so without the second test setting NaN again would signal a change
    // each time.
    if (m_verticalAmendment == verticalAmendment || (std::isnan(m_verticalAmendment) && std::isnan(verticalAmendment)))
        return;
    m_verticalAmendment = verticalAmendment;
    Q_EMIT verticalAmendmentChanged();
}

QQmlListProperty<QObject> BlendModeWidget::child()
{
    return QQmlListProperty<QObject>(
        this, nullptr,
        [](QQmlListProperty<QObject> *list, QObject *object) {
            // Visual items go under the content item and so are shown and hidden with it. Other
            // objects have no place in the scene and are only owned by it.
            auto *widget = static_cast<BlendModeWidget *>(list->object);
            if (auto *item = qobject_cast<QQuickItem *>(object))
                item->setParentItem(widget->m_content);
            else
                object->setParent(widget->m_content);
        },
        nullptr, nullptr, nullptr);
}

void BlendModeWidget::componentComplete()
{
    QQuickItem::componentComplete();
    layoutChildren();
    m_painter->setVerticalAmendment(m_verticalAmendment);
    // The callback may run before take returns, so the painter gets its amendment first. Passing
    // the widget as context drops the callback if the widget is destroyed while waiting. If the
    // mask can't be decoded, both items stay hidden and ready stays false.
    MaskImages::shared().take(m_maskAsset, this, [this](const QImage &mask) {
        m_painter->setMaskImage(mask);
        m_content->setVisible(true);
        m_painter->setVisible(true);
        m_ready = true;
        Q_EMIT readyChanged();
    });
}

void BlendModeWidget::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    layoutChildren();
}

void BlendModeWidget::layoutChildren()
{
    m_content->setSize(size());
    m_painter->setSize(size());
    // The mask lies above everything the child draws.
    m_painter->setZ(1);
}
