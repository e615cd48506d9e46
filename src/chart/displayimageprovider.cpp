#include "displayimageprovider.h"

#include "displayimage.h"

QUrl DisplayImageProvider::source(const DisplayImage &image)
{
    if (image.isNull())
        return {};
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(id), image.id()));
}

DisplayImageProvider::DisplayImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage DisplayImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QImage image = DisplayImage::find(id).image();
    // The size reported is the one before any scaling.
    if (size)
        *size = image.size();
    const QSize scaled = scaledSize(image.size(), requestedSize);
    return scaled.isValid() ? image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : image;
}

QSize DisplayImageProvider::scaledSize(const QSize &original, const QSize &requested)
{
    if (original.isEmpty())
        return {};
    qreal ratio = 1.0;
    // A requested side of 0 or less sets no limit.
    if (requested.width() > 0)
        ratio = qMin(ratio, qreal(requested.width()) / original.width());
    if (requested.height() > 0)
        ratio = qMin(ratio, qreal(requested.height()) / original.height());
    if (ratio >= 1.0)
        return {};
    // A 1000 x 500 picture requested at 200 x 200 gets ratio 0.2 and becomes 200 x 100; the
    // minimum of 1 keeps a very thin one from rounding to nothing.
    return QSize(qMax(1, qRound(original.width() * ratio)), qMax(1, qRound(original.height() * ratio)));
}
