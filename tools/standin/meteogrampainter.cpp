/*
 * Paints a synthetic weather chart whose content depends only on row, column, run stamp and width,
 * so equal inputs give the same weather. The constructor hashes the three texts into wave phases
 * and a base temperature, and the weather functions near the end turn these and an hour since the
 * run into values. paint() lays out five stacked panels below a header band, and for each draws
 * the grid first and the data over it. All frames come after the data, then the hour labels. x()
 * and y() map hours and values to pixels for all panels, and sizes given for a 540-wide chart are
 * multiplied by m_scale.
 */
#include "meteogrampainter.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double baseWidth = 540;
constexpr double twoPi = 2 * std::numbers::pi;

const QColor headerColor(0xFF, 0x8C, 0x00);
const QColor gridColor(0xDC, 0xDC, 0xDC);
const QColor midnightColor(0xB0, 0xB0, 0xB0);
const QColor frameColor(0x30, 0x30, 0x30);
const QColor labelColor(0x40, 0x40, 0x40);
const QColor temperatureColor(0xD0, 0x10, 0x10);
const QColor dewPointColor(0x10, 0x80, 0x30);
const QColor precipitationColor(0x20, 0x50, 0xE0);
const QColor windColor(0x20, 0x20, 0x60);

// Where the panels sit in a 540-wide chart, below the header band; other widths scale.
constexpr double titleHeight = 34;
constexpr double panelGap = 12;
// With the title and the four gaps between panels these take 34 + 420 + 48 = 502 of the 540 units
// below the header, which leaves 38 for the hour labels. A taller panel eats into that rest.
constexpr std::array<double, 5> panelHeights = { 126, 76, 76, 70, 72 };

// For the texts shown in the title; the hash and the run hour are taken from the raw arguments.
QString orUnknown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("?") : text;
}

} // namespace

MeteogramPainter::MeteogramPainter(const QString &row, const QString &col, const QString &stamp, int width)
    : m_row(orUnknown(row))
    , m_col(orUnknown(col))
    , m_stamp(orUnknown(stamp))
    , m_width(width)
    , m_axis(axisOf(width))
    , m_scale(width / baseWidth)
{
    // Hour of the run from YYYYMMDDHH; anything else starts the time axis at 00 UTC.
    bool ok = false;
    // For a stamp too short to have an hour, mid() gives an empty string and toInt() clears ok, so
    // the fallback below applies.
    const int runHour = stamp.mid(8, 2).toInt(&ok);
    // A ten-character stamp ending in 18 gives 18; one ending in 24, or with an eleventh
    // character, gives 0.
    m_runHour = ok && stamp.size() == 10 && runHour < 24 ? runHour : 0;

    // The separator keeps neighbouring fields apart: row 1 with column 23 hashes differently from
    // row 12 with column 3.
    const QByteArray digest
        = QCryptographicHash::hash((row + u'|' + col + u'|' + stamp).toUtf8(), QCryptographicHash::Sha1);
    // One digest byte per phase, mapped from 0..255 to 0..2π. The cast to quint8 matters because
    // char may be signed, which would make half of the bytes negative.
    for (size_t i = 0; i < m_phases.size(); ++i)
        m_phases[i] = quint8(digest[qsizetype(i)]) / 255.0 * twoPi;
    // Uses the byte after those of the phases, so m_phases must stay shorter than the 20 bytes of
    // a SHA-1 digest. The result lies between -3 and 10: byte 20 gives -3 + 20 % 14 = 3.
    m_baseTemperature = -3 + quint8(digest[qsizetype(m_phases.size())]) % 14;
}

QImage MeteogramPainter::paint() const
{
    // A width below 1 gives a null image, which callers can test with isNull().
    if (m_width < 1)
        return {};
    QImage image(m_width, m_width + headerHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintHeader(painter);

    const double s = m_scale;
    // Panels span from the middle of one frame column to the middle of the other, on whole rows.
    const double left = m_axis.leftColumn + 0.5;
    // The distance between the centres of the two frame columns, not a count of pixels: 477 - 62 =
    // 415 at width 540.
    const double width = m_axis.rightColumn - m_axis.leftColumn;
    paintTitle(painter, QRectF(left, headerHeight, width, titleHeight * s));

    std::array<QRectF, panelHeights.size()> panels;
    double top = headerHeight + titleHeight * s;
    for (size_t i = 0; i < panels.size(); ++i) {
        // Rounds each panel on its own while top keeps its fraction, so rounding errors do not add
        // up down the chart. The half pixel puts the top and bottom edges on the centres of pixel
        // rows.
        panels[i] = QRectF(left, std::round(top) + 0.5, width, std::round(panelHeights[i] * s));
        top += (panelHeights[i] + panelGap) * s;
    }

    double coldest = temperature(m_axis.firstHour);
    double warmest = coldest;
    for (int hour = m_axis.firstHour; hour <= m_axis.lastHour; ++hour) {
        coldest = std::min({ coldest, temperature(hour), dewPoint(hour) });
        warmest = std::max({ warmest, temperature(hour), dewPoint(hour) });
    }
    // Widens the range to multiples of 5, one grid step per 5 degrees: values from -3.2 to 11.4
    // give -5 to 15 in 4 steps. The low + 5 rules out an empty range, by which paintPanel() and
    // y() would divide.
    const double low = std::floor(coldest / 5) * 5;
    const double high = std::max(std::ceil(warmest / 5) * 5, low + 5);
    const Scale temperatureScale { low, high, int((high - low) / 5) };
    // Fixed ranges wide enough for the weather functions: precipitation peaks at 2.75 and pressure
    // stays within 998 to 1022. Changing those formulas means checking these limits too.
    const Scale precipitationScale { 0, 3, 3 };
    const Scale pressureScale { 990, 1030, 4 };
    // For panels without a value axis: a single step draws the top and bottom lines, and
    // paintPanel() writes no numbers for it.
    const Scale unitScale { 0, 1, 1 };

    paintPanel(painter, panels[0], QStringLiteral("Temperature, dew point [°C]"), temperatureScale);
    paintTemperature(painter, panels[0], temperatureScale);
    paintPanel(painter, panels[1], QStringLiteral("Precipitation [mm/h]"), precipitationScale);
    paintPrecipitation(painter, panels[1], precipitationScale);
    paintPanel(painter, panels[2], QStringLiteral("Pressure [hPa]"), pressureScale);
    paintPressure(painter, panels[2], pressureScale);
    paintPanel(painter, panels[3], QStringLiteral("Wind [m/s]"), unitScale);
    paintWind(painter, panels[3]);
    paintPanel(painter, panels[4], QStringLiteral("Cloud cover: high, mid, low"), unitScale);
    paintClouds(painter, panels[4]);
    // Last, so that nothing drawn in a panel lightens its frame.
    for (const QRectF &panel : panels)
        paintFrame(painter, panel);
    paintTimeAxis(painter, panels.back());
    return image;
}

// Width 630 has an axis of its own with 78 hours. Any other width scales the 60-hour axis of the
// 540 chart, so 1080 gives columns 124 and 954.
MeteogramPainter::Axis MeteogramPainter::axisOf(int width)
{
    if (width == 630)
        return { 68, 561, 1, 78 };
    const double s = width / baseWidth;
    return { int(std::lround(62 * s)), int(std::lround(477 * s)), 1, 60 };
}

void MeteogramPainter::paintHeader(QPainter &painter) const
{
    painter.fillRect(QRect(0, 0, m_width, headerHeight), headerColor);
    painter.setPen(Qt::black);
    painter.setFont(font(52, true));
    painter.drawText(QRectF(0, 0, m_width, headerHeight - 1), Qt::AlignCenter, QStringLiteral("РЕКЛАМА"));
    painter.fillRect(QRect(0, headerHeight - 1, m_width, 1), Qt::black);
}

void MeteogramPainter::paintTitle(QPainter &painter, const QRectF &area) const
{
    painter.setPen(Qt::black);
    painter.setFont(font(13, true));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("UM 4 km   start %1 UTC   row %2   col %3").arg(m_stamp, m_row, m_col));
}

void MeteogramPainter::paintPanel(QPainter &painter, const QRectF &area, const QString &label, const Scale &scale) const
{
    const double s = m_scale;
    painter.setFont(font(10));
    for (int step = 0; step <= scale.steps; ++step) {
        // Multiplies before dividing, in floating point: the pressure scale gives 990, 1000, 1010,
        // 1020 and 1030.
        const double value = scale.min + (scale.max - scale.min) * step / scale.steps;
        const double lineY = y(area, scale, value);
        painter.setPen(QPen(gridColor, 1));
        painter.drawLine(QPointF(area.left(), lineY), QPointF(area.right(), lineY));
        if (scale.steps > 1) {
            painter.setPen(labelColor);
            painter.drawText(QRectF(area.left() - 54 * s, lineY - 7 * s, 50 * s, 14 * s),
                Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
        }
    }
    for (int hour = m_axis.firstHour; hour <= m_axis.lastHour; ++hour) {
        // Lines follow the clock, not the run: a run at 18 has its first midnight at hour 6, since
        // 18 + 6 = 24.
        if ((m_runHour + hour) % 3 != 0)
            continue;
        const bool midnight = (m_runHour + hour) % 24 == 0;
        painter.setPen(QPen(midnight ? midnightColor : gridColor, midnight ? 1.5 * s : 1));
        painter.drawLine(QPointF(x(area, hour), area.top()), QPointF(x(area, hour), area.bottom()));
    }
    painter.setPen(labelColor);
    painter.setFont(font(10, true));
    painter.drawText(area.adjusted(4 * s, 2 * s, 0, 0), Qt::AlignLeft | Qt::AlignTop, label);
}

void MeteogramPainter::paintFrame(QPainter &painter, const QRectF &area)
{
    // Truncation drops the half pixel of the panel edges and the + 1 takes in the far column: 62.5
    // with width 415 becomes columns 62 to 477. Whole-pixel fills keep antialiasing from blurring
    // the frame.
    const QRect frame(int(area.left()), int(area.top()), int(area.width()) + 1, int(area.height()) + 1);
    painter.fillRect(QRect(frame.left(), frame.top(), 1, frame.height()), frameColor);
    painter.fillRect(QRect(frame.right(), frame.top(), 1, frame.height()), frameColor);
    painter.fillRect(QRect(frame.left(), frame.top(), frame.width(), 1), frameColor);
    painter.fillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), frameColor);
}

void MeteogramPainter::paintTimeAxis(QPainter &painter, const QRectF &panel) const
{
    const double s = m_scale;
    painter.setPen(labelColor);
    painter.setFont(font(10));
    painter.drawText(QRectF(panel.left() - 54 * s, panel.bottom() + 2 * s, 50 * s, 14 * s),
        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("UTC"));
    for (int hour = m_axis.firstHour; hour <= m_axis.lastHour; ++hour) {
        // Labels every sixth hour of the clock; for a run at 18, hour 6 is labelled 00.
        if ((m_runHour + hour) % 6 != 0)
            continue;
        const QRectF box(x(panel, hour) - 12 * s, panel.bottom() + 2 * s, 24 * s, 14 * s);
        painter.drawText(
            box, Qt::AlignCenter, QStringLiteral("%1").arg((m_runHour + hour) % 24, 2, 10, QLatin1Char('0')));
    }
}

void MeteogramPainter::paintTemperature(QPainter &painter, const QRectF &area, const Scale &scale) const
{
    QPainterPath air;
    QPainterPath dew;
    for (int hour = m_axis.firstHour; hour <= m_axis.lastHour; ++hour) {
        const QPointF airPoint(x(area, hour), y(area, scale, temperature(hour)));
        const QPointF dewPointAt(x(area, hour), y(area, scale, dewPoint(hour)));
        if (hour == m_axis.firstHour) {
            air.moveTo(airPoint);
            dew.moveTo(dewPointAt);
        } else {
            air.lineTo(airPoint);
            dew.lineTo(dewPointAt);
        }
    }
    // drawPath() also fills with the current brush, which would colour the area under the curves.
    // The dew point goes first so that the air temperature lies on top where they meet.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(dewPointColor, 1.5 * m_scale, Qt::DashLine));
    painter.drawPath(dew);
    painter.setPen(QPen(temperatureColor, 2 * m_scale));
    painter.drawPath(air);
}

void MeteogramPainter::paintPrecipitation(QPainter &painter, const QRectF &area, const Scale &scale) const
{
    const double barWidth = area.width() / (m_axis.lastHour - m_axis.firstHour) * 0.8;
    // One bar per interval between two hours, centred on the half hour, so the loop stops before
    // the last hour and no bar crosses the frame. At 540 there are 59 bars, each 80 % of an
    // interval wide.
    for (int hour = m_axis.firstHour; hour < m_axis.lastHour; ++hour) {
        const double amount = std::min(precipitation(hour + 0.5), scale.max);
        if (amount <= 0)
            continue;
        const double top = y(area, scale, amount);
        painter.fillRect(
            QRectF(x(area, hour + 0.5) - barWidth / 2, top, barWidth, area.bottom() - top), precipitationColor);
    }
}

void MeteogramPainter::paintPressure(QPainter &painter, const QRectF &area, const Scale &scale) const
{
    QPainterPath line;
    line.moveTo(x(area, m_axis.firstHour), y(area, scale, pressure(m_axis.firstHour)));
    for (int hour = m_axis.firstHour + 1; hour <= m_axis.lastHour; ++hour)
        line.lineTo(x(area, hour), y(area, scale, pressure(hour)));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1.5 * m_scale));
    painter.drawPath(line);
}

void MeteogramPainter::paintWind(QPainter &painter, const QRectF &area) const
{
    const double s = m_scale;
    painter.setFont(font(9));
    // Steps in hours since the run, unlike the grid lines. Leaving out the last hour keeps an
    // arrow off the right frame: at 60 hours the last one stands at 57.
    for (int hour = 3; hour < m_axis.lastHour; hour += 3) {
        // The arrow points where the wind blows to; its length follows the speed.
        const double speed = windSpeed(hour);
        const double angle = windDirection(hour);
        const QPointF centre(x(area, hour), area.center().y() + 4 * s);
        const double length = (8 + speed * 1.6) * s;
        // Half the arrow as a vector, with angle 0 pointing up; the minus is there because y grows
        // downwards. Speed 5 makes the arrow 16 units long, so this vector is 8 units.
        const QPointF along(std::sin(angle) * length / 2, -std::cos(angle) * length / 2);
        const QPointF tip = centre + along;
        // The half arrow turned by a right angle and shortened, giving half the width of the head.
        const QPointF across(-along.y() * 0.35, along.x() * 0.35);
        painter.setPen(QPen(windColor, 1.5 * s));
        painter.drawLine(centre - along, tip);
        painter.setBrush(windColor);
        painter.drawPolygon(QPolygonF({ tip, tip - along * 0.6 + across, tip - along * 0.6 - across }));
        painter.setPen(labelColor);
        painter.drawText(QRectF(centre.x() - 10 * s, area.bottom() - 13 * s, 20 * s, 12 * s), Qt::AlignCenter,
            QString::number(std::lround(speed)));
    }
}

void MeteogramPainter::paintClouds(QPainter &painter, const QRectF &area) const
{
    const double s = m_scale;
    // The top 16 units are kept free for the panel's label, and the three layers share the rest,
    // layer 0 uppermost.
    const double rowHeight = (area.height() - 16 * s) / 3;
    for (int layer = 0; layer < 3; ++layer) {
        const double top = area.top() + 16 * s + layer * rowHeight;
        // Three-hour blocks from the run on, cut to the axis.
        for (int hour = 0; hour < m_axis.lastHour; hour += 3) {
            // The block from hour 0 starts before the axis does, so it is cut to hours 1 to 3 and
            // comes out narrower than the others.
            const double from = x(area, std::max(hour, m_axis.firstHour));
            const double to = x(area, std::min(hour + 3, m_axis.lastHour));
            // Darker means more cloud: 235 for a clear sky, 175 at cover 0.4, 85 when fully
            // covered. The cover is sampled at the middle of the block.
            const int grey = int(std::lround(235 - 150 * cloudCover(layer, hour + 1.5)));
            painter.fillRect(QRectF(from + 1, top + 1, to - from - 2, rowHeight - 2), QColor(grey, grey, grey));
        }
    }
}

// The weather: smooth waves with phases taken from the inputs' hash, a daily cycle for
// the temperature.
double MeteogramPainter::temperature(double hour) const
{
    // Hour of the day in UTC, not wrapped at 24 because the sine repeats by itself. The daily wave
    // peaks at 15 and is lowest at 3.
    const double localHour = m_runHour + hour;
    return m_baseTemperature + 4 * std::sin(twoPi * (localHour - 9) / 24) + 2 * std::sin(hour / 11 + m_phases[0]);
}

double MeteogramPainter::dewPoint(double hour) const
{
    // Between 3 and 7 degrees below the temperature, so the two curves cannot cross.
    return temperature(hour) - 3 - 2 * (1 + std::sin(hour / 13 + m_phases[1]));
}

double MeteogramPainter::precipitation(double hour) const
{
    // Cutting the wave at 0.45 leaves dry spells of exactly zero, which paintPrecipitation()
    // skips.
    return std::max(0.0, std::sin(hour / 5 + m_phases[2]) - 0.45) * 5;
}

double MeteogramPainter::pressure(double hour) const
{
    return 1010 + 12 * std::sin(hour / 19 + m_phases[3]);
}

double MeteogramPainter::windSpeed(double hour) const
{
    return 2 + 7 * std::abs(std::sin(hour / 10 + m_phases[4]));
}

double MeteogramPainter::windDirection(double hour) const
{
    return m_phases[5] + hour / 20;
}

double MeteogramPainter::cloudCover(int layer, double hour) const
{
    // Layers 0 and 2 share phase 6, and layer 1 uses phase 7, so m_phases needs at least eight
    // entries; the layer * 1.7 shift keeps the two sharing layers from looking alike. The raw wave
    // runs from -0.3 to 1.1, and clamping turns its ends into clear and fully covered stretches.
    return std::clamp(0.4 + 0.7 * std::sin(hour / 8 + m_phases[6 + layer % 2] + layer * 1.7), 0.0, 1.0);
}

QFont MeteogramPainter::font(double pixelSize, bool bold) const
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Qt refuses a pixel size below 1, which a very narrow chart would otherwise produce. Size 10
    // becomes 12 at width 630.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize * m_scale))));
    font.setBold(bold);
    return font;
}

double MeteogramPainter::x(const QRectF &area, double hour) const
{
    // The first hour falls on the left edge and the last on the right one; fractions of an hour
    // are allowed, as the precipitation bars need.
    return area.left() + area.width() * (hour - m_axis.firstHour) / (m_axis.lastHour - m_axis.firstHour);
}

double MeteogramPainter::y(const QRectF &area, const Scale &scale, double value)
{
    // The scale's minimum lies on the bottom edge. Values outside the scale are not clamped and
    // land outside the panel.
    return area.bottom() - area.height() * (value - scale.min) / (scale.max - scale.min);
}
