#include "infoicon.h"

#include <QPainter>

QImage InfoIcon::paint()
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x60, 0x7D, 0x8B));
    painter.drawEllipse(QRectF(4, 4, size - 8, size - 8));
    // Drawn as shapes rather than a glyph, so the icon does not depend on a font.
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(size / 2.0, 36), 10, 10);
    painter.drawRoundedRect(QRectF(size / 2.0 - 8, 54, 16, 46), 4, 4);
    return image;
}
