/*
 * Paints a mask image as a single textured scene graph node. The setters store a value and call
 * update(); the scene graph later calls updatePaintNode, which builds, refreshes or drops the
 * node. A flag set with each new image limits texture creation to new images and new nodes.
 */
#include "blendmodepainter.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

BlendModePainter::BlendModePainter(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag Qt Quick never calls updatePaintNode.
    setFlag(ItemHasContents);
}

void BlendModePainter::setMaskImage(const QImage &maskImage)
{
    m_maskImage = maskImage;
    m_maskChanged = true;
    update();
}

void BlendModePainter::setVerticalAmendment(qreal verticalAmendment)
{
    m_verticalAmendment = verticalAmendment;
    update();
}

QRectF BlendModePainter::destinationRect(const QSizeF &size, qreal verticalAmendment)
{
    // Not greater than 0 covers 0, negative values and not-a-number.
    const qreal depth = verticalAmendment > 0 ? size.height() / verticalAmendment : 0.0;
    // With height 200 and amendment 4 the depth is 50, and the mask covers 50 to 200. An amendment
    // of 0.5 gives depth 400, below the bottom edge; ordering the two keeps the height from going
    // negative: 200 to 400.
    const qreal top = std::min(depth, size.height());
    const qreal bottom = std::max(depth, size.height());
    return QRectF(0, top, size.width(), bottom - top);
}

void BlendModePainter::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    update();
}

QSGNode *BlendModePainter::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    if (m_maskImage.isNull() || width() <= 0 || height() <= 0) {
        delete oldNode;
        return nullptr;
    }
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (!node) {
        node = window()->createImageNode();
        // The node frees its texture when it is given another or is deleted. A new node has none,
        // so the mask counts as changed even if an earlier node had already shown it.
        node->setOwnsTexture(true);
        m_maskChanged = true;
    }
    if (m_maskChanged) {
        // The mask's own pixels, sampled smoothly (with mipmaps where the renderer has them), so
        // it stays as sharp as it can at every zoom.
        node->setTexture(window()->createTextureFromImage(m_maskImage, QQuickWindow::TextureHasMipmaps));
        m_maskChanged = false;
    }
    node->setFiltering(QSGTexture::Linear);
    node->setMipmapFiltering(QSGTexture::Linear);
    node->setSourceRect(QRectF(QPointF(0, 0), m_maskImage.size()));
    node->setRect(destinationRect(size(), m_verticalAmendment));
    return node;
}
