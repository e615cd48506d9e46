#include "trayiconpainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// The largest of the application's icons: each size is scaled down from it.
const QString appIcon = QStringLiteral(":/assets/icons/appicon_256.png");
// The share of the icon's height that the plate under the figures covers.
constexpr qreal plateShare = 0.62;

// The boldest font whose figures of `text` fit into `box`.
QFont fittedFont(const QString &text, const QSizeF &box)
{
    QFont font;
    font.setWeight(QFont::Black);
    font.setStretch(QFont::SemiCondensed);
    for (qreal pixels = box.height(); pixels > 4; pixels -= 0.5) {
        font.setPixelSize(qRound(pixels));
        const QRectF bounds = QFontMetricsF(font).tightBoundingRect(text);
        if (bounds.width() <= box.width() && bounds.height() <= box.height())
            break;
    }
    return font;
}

} // namespace

QImage TrayIconPainter::paint(int size, const QString &temperature)
{
    QImage icon = QImage(appIcon)
                      .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (temperature.isEmpty())
        return icon;
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF plate(0, size * (1 - plateShare), size, size * plateShare);
    QPainterPath rounded;
    rounded.addRoundedRect(plate, size / 8.0, size / 8.0);
    painter.fillPath(rounded, QColor(20, 24, 32, 235));
    // The figures fill the plate but for a pixel's margin all round.
    const QRectF box = plate.adjusted(1, 1, -1, -1);
    const QFont font = fittedFont(temperature, box.size());
    const QRectF bounds = QFontMetricsF(font).tightBoundingRect(temperature);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box.center() - bounds.center(), temperature);
    return icon;
}

QList<QImage> TrayIconPainter::paintAll(const QString &temperature)
{
    QList<QImage> images;
    for (const int size : sizes)
        images.append(paint(size, temperature));
    return images;
}
