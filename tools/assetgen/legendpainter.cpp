/*
 * Paints the legend as a fixed-size opaque picture from a table of entries listed in drawing
 * order. paint() walks the table with one vertical cursor, y: a heading gets a thin separator line
 * and bold text across the full width, and any other entry gets a sample on the left with its text
 * beside it. paintSample() draws that sample and leaves its own pen on the shared painter, so
 * paint() sets the ink pen again before writing. Row heights come from measuring the wrapped text,
 * while the title and the footer sit at fixed places.
 */
#include "legendpainter.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const QColor background(0xFF, 0xFC, 0xF2);
const QColor ink(0x21, 0x21, 0x21);
const QColor rule(0xD8, 0xD2, 0xC0);

constexpr int margin = 12;
constexpr int sampleWidth = 34;
constexpr int sampleHeight = 16;
// Left edge of the entry texts: 12 + 34 + 10 = 56, which leaves 256 - 56 - 12 = 188 pixels for
// them to wrap in.
constexpr int textLeft = margin + sampleWidth + 10;

QFont legendFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

QImage LegendPainter::paint()
{
    // The colours are those of the chart's curves, bars and blocks.
    const Entry entries[] = {
        { QStringLiteral("Температура воздуха, °C"), true },
        { QStringLiteral("на высоте 2 м"), false, Sample::Line, QColor(0xD0, 0x10, 0x10) },
        { QStringLiteral("Точка росы, °C"), false, Sample::DashedLine, QColor(0x10, 0x80, 0x30) },
        { QStringLiteral("Осадки, мм/ч"), true },
        { QStringLiteral("дождь"), false, Sample::Bar, QColor(0x20, 0x50, 0xE0) },
        { QStringLiteral("снег"), false, Sample::Bar, QColor(0x80, 0xC8, 0xF0) },
        { QStringLiteral("конвективные"), false, Sample::Bar, QColor(0x7B, 0x1F, 0xA2) },
        { QStringLiteral("Давление, гПа"), true },
        { QStringLiteral("на уровне моря"), false, Sample::Line, Qt::black },
        { QStringLiteral("Ветер, м/с"), true },
        { QStringLiteral("направление и скорость"), false, Sample::Arrow, QColor(0x20, 0x20, 0x60) },
        { QStringLiteral("порывы"), false, Sample::Bar, QColor(0xF5, 0x7C, 0x00) },
        { QStringLiteral("Облачность"), true },
        { QStringLiteral("нижняя"), false, Sample::Block, QColor(0x60, 0x60, 0x60) },
        { QStringLiteral("средняя"), false, Sample::Block, QColor(0x98, 0x98, 0x98) },
        { QStringLiteral("верхняя"), false, Sample::Block, QColor(0xC8, 0xC8, 0xC8) },
        { QStringLiteral("Видимость, км"), true },
        { QStringLiteral("у земли"), false, Sample::Line, QColor(0x8D, 0x6E, 0x00) },
    };

    // A new QImage holds undefined pixels, so the fill has to come before any drawing.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(ink);

    painter.setFont(legendFont(17, true));
    const QRect titleArea(margin, 10, width - 2 * margin, 28);
    painter.drawText(titleArea, Qt::AlignCenter, QStringLiteral("Условные обозначения"));

    // QRect::bottom() is the last row inside the rectangle, here 10 + 28 - 1 = 37, so the entries
    // start at y = 47.
    int y = titleArea.bottom() + 10;
    for (const Entry &entry : entries) {
        if (entry.heading) {
            y += 8;
            painter.fillRect(QRect(margin, y, width - 2 * margin, 1), rule);
            y += 8;
            painter.setFont(legendFont(15, true));
            const QRect area(margin, y, width - 2 * margin, height - y);
            // Measured with the font, area and flags that drawText uses next, so the cursor moves
            // on by the height the wrapped heading really takes.
            const QRect used = painter.boundingRect(area, Qt::TextWordWrap, entry.text);
            painter.drawText(area, Qt::TextWordWrap, entry.text);
            y += used.height() + 6;
            // A heading has no sample; its sample and color fields keep their defaults and are not
            // read.
            continue;
        }
        painter.setFont(legendFont(14));
        const QRect area(textLeft, y, width - textLeft - margin, height - y);
        const QRect used = painter.boundingRect(area, Qt::TextWordWrap, entry.text);
        // The row is as tall as the larger of text and sample, and the sample is centred in it:
        // two lines of text 34 pixels high put the 16-pixel sample 9 pixels below the row's top.
        const int rowHeight = std::max(used.height(), sampleHeight);
        paintSample(painter, QRect(margin, y + (rowHeight - sampleHeight) / 2, sampleWidth, sampleHeight), entry.sample,
            entry.color);
        // paintSample() may have left a coloured pen behind, which would tint this text and the
        // next heading.
        painter.setPen(ink);
        painter.drawText(area, Qt::TextWordWrap, entry.text);
        y += rowHeight + 6;
    }

    // The footer takes rows 680 to 709 wherever the entries ended, so a longer table must still
    // leave y above it.
    painter.setFont(legendFont(13));
    painter.setPen(ink);
    painter.drawText(
        QRect(margin, height - 40, width - 2 * margin, 30), Qt::AlignCenter, QStringLiteral("Время на графике — UTC"));
    return image;
}

void LegendPainter::paintSample(QPainter &painter, const QRect &area, Sample sample, const QColor &color)
{
    // QRect::right() is the last column inside, hence the + 1: a sample 34 wide at x = 12 runs
    // from 12 to 46.
    const QPointF middleLeft(area.left(), area.center().y() + 0.5);
    const QPointF middleRight(area.right() + 1, area.center().y() + 0.5);
    switch (sample) {
    case Sample::Line:
        painter.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(middleLeft, middleRight);
        break;
    case Sample::DashedLine:
        painter.setPen(QPen(color, 2, Qt::DashLine));
        painter.drawLine(middleLeft, middleRight);
        break;
    case Sample::Bar:
        painter.fillRect(QRect(area.left() + 8, area.top(), area.width() - 16, area.height()), color);
        break;
    case Sample::Arrow: {
        const QPointF tip = middleRight - QPointF(2, 0);
        painter.setPen(QPen(color, 2));
        // The shaft ends 6 pixels before the tip and the head reaches back 9, so the two overlap
        // without a gap and the blunt end of the line stays hidden under the head.
        painter.drawLine(middleLeft + QPointF(2, 0), tip - QPointF(6, 0));
        QPainterPath head;
        head.moveTo(tip);
        head.lineTo(tip + QPointF(-9, -5));
        head.lineTo(tip + QPointF(-9, 5));
        head.closeSubpath();
        painter.fillPath(head, color);
        break;
    }
    case Sample::Block:
        painter.fillRect(area, color);
        break;
    }
}
