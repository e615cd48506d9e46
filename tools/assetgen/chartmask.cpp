/*
 * Clears an image and writes a frame and two edge strips into it, replacing pixels so that corners
 * covered twice keep the same alpha.
 */
#include "chartmask.h"

#include <QPainter>

QImage ChartMask::paint(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Exact pixel values: the alpha of the frame is written, not blended.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // For size 100 this is 86: the far frame lines cover 84 and 85, the strips 86 to 99.
    const int inner = size - strip;
    painter.fillRect(QRect(0, 0, inner, frameWidth), frameColor);
    painter.fillRect(QRect(0, 0, frameWidth, inner), frameColor);
    painter.fillRect(QRect(0, inner - frameWidth, inner, frameWidth), frameColor);
    painter.fillRect(QRect(inner - frameWidth, 0, frameWidth, inner), frameColor);
    painter.fillRect(QRect(0, inner, size, strip), stripColor);
    painter.fillRect(QRect(inner, 0, strip, size), stripColor);
    return image;
}
