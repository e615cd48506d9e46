#pragma once

#include <QImage>
#include <QQuickItem>

// Draws the mask over the child's area: the whole mask stretched, each direction by itself, into
// the rectangle from (0, d) to the area's bottom-right corner, d being the area's height divided
// by the vertical amendment (0 when that is not greater than 0). Smooth sampling, source-over,
// full opacity.
class BlendModePainter : public QQuickItem {
    Q_OBJECT
public:
    explicit BlendModePainter(QQuickItem *parent = nullptr);

    void setMaskImage(const QImage &maskImage);
    void setVerticalAmendment(qreal verticalAmendment);

    static QRectF destinationRect(const QSizeF &size, qreal verticalAmendment);

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QImage m_maskImage;
    qreal m_verticalAmendment = 0.0;
    bool m_maskChanged = false;
};
