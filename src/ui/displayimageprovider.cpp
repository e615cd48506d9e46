/*
 * Looks up a picture by its id, decodes its PNG bytes for QML and shrinks it when a smaller size
 * is asked for.
 */
#include "displayimageprovider.h"

#include "displayimage.h"

#include <QBuffer>
#include <QImageReader>

DisplayImageProvider::DisplayImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage DisplayImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const DisplayImage image = DisplayImage::find(id);
    if (image.isNull())
        return {};
    QBuffer buffer;
    buffer.setData(image.png());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize original = reader.size();
    // QML expects the size of the source here, not that of the scaled result.
    if (size)
        *size = original;
    // Scaling while decoding avoids holding the full-size picture when a smaller one is asked.
    const QSize scaled = scaledSize(original, requestedSize);
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    return reader.read();
}

// Fits the original into the requested box, keeping its proportions; a side of zero or less sets
// no limit. For 540x720 and a request of 270x0 the ratio is 0.5, giving 270x360. An invalid size
// means no scaling.
QSize DisplayImageProvider::scaledSize(const QSize &original, const QSize &requested)
{
    if (original.isEmpty())
        return {};
    qreal ratio = 1.0;
    if (requested.width() > 0)
        ratio = qMin(ratio, qreal(requested.width()) / original.width());
    if (requested.height() > 0)
        ratio = qMin(ratio, qreal(requested.height()) / original.height());
    if (ratio >= 1.0)
        return {};
    return QSize(qMax(1, qRound(original.width() * ratio)), qMax(1, qRound(original.height() * ratio)));
}
