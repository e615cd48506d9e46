/*
 * Draws one set of shapes in two ways: paint() renders them into an image of a given size, and
 * svg() writes them out as text. Both go through the shared constants in the same order, tile,
 * panel, bars, curve, because later shapes cover earlier ones. A shape added to one must be added
 * to the other.
 */
#include "appicon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

struct RoundedRect {
    QRectF rect;
    qreal radius;
    QColor color;
};

struct CubicSegment {
    QPointF control1;
    QPointF control2;
    QPointF end;
};

const RoundedRect tile { QRectF(16, 16, 224, 224), 48, QColor(0x60, 0x7D, 0x8B) };
const RoundedRect panel { QRectF(48, 48, 160, 160), 16, Qt::white };

const QColor barColor(0x1E, 0x88, 0xE5);
// The bars share a baseline: y plus height is 192 for each, and neighbours are 16 units apart.
const std::array<QRectF, 3> bars { QRectF(64, 144, 32, 48), QRectF(112, 112, 32, 80), QRectF(160, 160, 32, 32) };

const QColor curveColor(0xE5, 0x39, 0x35);
constexpr qreal curveWidth = 28;
const QPointF curveStart(76, 120);
// The two segments join smoothly at (128, 92), because the control points on either side of it lie
// at equal distances on one line: (116, 64) and (140, 120).
const std::array<CubicSegment, 2> curve {
    CubicSegment { QPointF(88, 64), QPointF(116, 64), QPointF(128, 92) },
    CubicSegment { QPointF(140, 120), QPointF(172, 120), QPointF(180, 76) },
};

QPainterPath curvePath()
{
    QPainterPath path(curveStart);
    for (const CubicSegment &segment : curve)
        path.cubicTo(segment.control1, segment.control2, segment.end);
    return path;
}

QString number(qreal value)
{
    // Uses a decimal point whatever the locale, as SVG needs, and up to six significant digits.
    return QString::number(value);
}

QString point(const QPointF &p)
{
    return number(p.x()) + u' ' + number(p.y());
}

QString svgRect(const QRectF &rect, qreal radius, const QColor &color)
{
    return QStringLiteral(R"(  <rect x="%1" y="%2" width="%3" height="%4" rx="%5" fill="%6"/>)"
                          "\n")
        .arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height()), number(radius),
            color.name());
}

} // namespace

QImage AppIcon::paint(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // All drawing below is in design units. At size 16 the factor is 1/16, so the tile covers
    // pixels 1 to 14.
    painter.scale(qreal(size) / designSize, qreal(size) / designSize);
    painter.setPen(Qt::NoPen);
    for (const RoundedRect &shape : { tile, panel }) {
        painter.setBrush(shape.color);
        painter.drawRoundedRect(shape.rect, shape.radius, shape.radius);
    }
    painter.setBrush(barColor);
    for (const QRectF &bar : bars)
        painter.drawRect(bar);
    // Without this the open curve would be filled with the bars' colour.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(curveColor, curveWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(curvePath());
    return image;
}

QByteArray AppIcon::svg()
{
    QString text
        = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                         "\n"
                         R"(<svg xmlns="http://www.w3.org/2000/svg" width="%1" height="%1" viewBox="0 0 %1 %1">)"
                         "\n")
              .arg(designSize);
    for (const RoundedRect &shape : { tile, panel })
        text += svgRect(shape.rect, shape.radius, shape.color);
    for (const QRectF &bar : bars)
        text += svgRect(bar, 0, barColor);
    // Gives "M76 120 C88 64 116 64 128 92 C140 120 172 120 180 76", the same path as curvePath().
    QString d = u'M' + point(curveStart);
    for (const CubicSegment &segment : curve)
        d += QStringLiteral(" C%1 %2 %3").arg(point(segment.control1), point(segment.control2), point(segment.end));
    text += QStringLiteral(R"(  <path d="%1" fill="none" stroke="%2" stroke-width="%3" )"
                           R"(stroke-linecap="round" stroke-linejoin="round"/>)"
                           "\n")
                .arg(d, curveColor.name(), number(curveWidth));
    text += QStringLiteral("</svg>\n");
    return text.toUtf8();
}
