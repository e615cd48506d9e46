/*
 * Paints a made-up meteogram whose weather is computed from a hash of row, column and stamp, so
 * equal inputs give equal pictures. The constructor fixes the run hour, the wave phases, the base
 * temperature and the time axis. paint then samples the weather to choose the scales and lays the
 * picture down in layers, where later ones cover earlier ones. x and hourAt translate between
 * hours and columns, and a Scale turns values into rows, so fills, grids and curves of one panel
 * line up. values gives out the hourly numbers from the same functions that the picture is drawn
 * from.
 */
#include "meteogrampainter.h"

#include "digitlabelpainter.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The picture width that the header's font size and the axis columns are stated for; other widths
// scale from it, except 630, which has its own axis.
constexpr double baseWidth = 540;
constexpr double twoPi = 2 * std::numbers::pi;

// The service's colours.
const QColor headerColor(0xFF, 0x8C, 0x00);
const QColor backgroundColor(255, 251, 240);
const QColor nightColor(224, 224, 224);
// The grid's dots darken what lies under them, white to this grey.
const QColor gridColor(34, 34, 34);
const QColor frameColor(0, 0, 0);
const QColor temperatureColor(255, 0, 0);
const QColor dewPointColor(106, 90, 205);
const QColor precipitationColor(20, 176, 20);
const QColor windColor(17, 17, 153);
const QColor gustColor(255, 0, 0);
const QColor skyColor(135, 206, 250);
const QColor visibilityColor(255, 150, 0);
const QColor lowCloudColor(90, 90, 90);
const QColor midCloudColor(150, 150, 150);

// The service's panels, as rows below the header band, top to bottom.
enum PanelIndex { Temperature, Precipitation, Pressure, Wind, WindDirection, Visibility, CloudCover };
// Indexed by PanelIndex, so the two must keep the same order. Both rows of a pair are frame lines
// and belong to the panel: 57 to 135 is 79 rows, 77 of them inside.
constexpr std::array<std::pair<int, int>, 7> panelRows { {
    { 57, 135 },
    { 144, 221 },
    { 230, 308 },
    { 317, 395 },
    { 401, 431 },
    { 438, 516 },
    { 525, 603 },
} };
// The grid lines of a scale that does not start at the panel's bottom lie this many rows inside.
constexpr int gridInset = 3;
// Top of the precipitation scale and the cap applied in values. The wave itself peaks at (1 -
// 0.45) * 5 = 2.75, so the bars stay below the top line.
constexpr double precipitationMax = 3;
// Hour labels stand at these hours of the day (UTC), with a dotted line down each panel.
constexpr int labelEveryHours = 6;
// Together with the step of 6 this gives the hours 3, 9, 15 and 21.
constexpr int labelHourOffset = 3;

// Used for the texts drawn in the picture; the hash in the constructor takes the inputs as they
// came.
QString orUnknown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("?") : text;
}

// The night runs across midnight, from 19 up to and including 3, hence "or" and not "and".
bool isNight(int utcHour)
{
    return utcHour >= 19 || utcHour < 4;
}

// A fill's colour by the value it stands for: that of the first band whose upper limit the value
// is below (not-a-number falls through to the last).
struct Band {
    double below;
    QRgb colour;
};

// The first match wins, so the bands must stand in ascending order. A value equal to a limit
// belongs to the next band: a pressure of 1005 takes the second colour.
template <size_t N> QColor bandColour(const std::array<Band, N> &bands, double value)
{
    for (const Band &band : bands) {
        if (value < band.below)
            return QColor(band.colour);
    }
    return QColor(bands.back().colour);
}

QColor pressureFill(double hPa)
{
    static constexpr std::array<Band, 5> bands { {
        { 1005, qRgb(112, 255, 20) },
        { 1010, qRgb(194, 244, 28) },
        { 1015, qRgb(255, 255, 0) },
        { 1020, qRgb(255, 215, 0) },
        { std::numeric_limits<double>::infinity(), qRgb(244, 171, 10) },
    } };
    return bandColour(bands, hPa);
}

QColor windFill(double metresPerSecond)
{
    static constexpr std::array<Band, 4> bands { {
        { 4, qRgb(0, 195, 255) },
        { 6, qRgb(0, 130, 255) },
        { 8, qRgb(30, 200, 0) },
        { std::numeric_limits<double>::infinity(), qRgb(0, 130, 0) },
    } };
    return bandColour(bands, metresPerSecond);
}

// The panel without its frame lines, one pixel on each side.
QRect interiorOf(const QRect &panel)
{
    return panel.adjusted(1, 1, -1, -1);
}

// A dotted line inside a panel: two pixels on, two off, counted from the panel's frame line.
constexpr int dotPeriod = 4;
constexpr int dotLength = 2;

// Multiplying gives 34 on white and about 30 on the night grey of 224. The saved state brings the
// normal mode back; without it, later fills would darken the picture instead of covering it.
void paintDots(QPainter &painter, const QList<QRect> &dots)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const QRect &dot : dots)
        painter.fillRect(dot, gridColor);
    painter.restore();
}

// Counting starts on the frame column, which the clipping then leaves out. With the frame at
// column 62 the dots cover 63, then 66 and 67, then 70 and 71, so the first one is a single pixel.
void dottedRow(QPainter &painter, int y, const QRect &inside)
{
    QList<QRect> dots;
    for (int x = inside.left() - 1; x <= inside.right(); x += dotPeriod)
        dots.append(
            QRect(QPoint(std::max(x, inside.left()), y), QPoint(std::min(x + dotLength - 1, inside.right()), y)));
    paintDots(painter, dots);
}

// The same pattern downwards, counted from the panel's top frame row.
void dottedColumn(QPainter &painter, int x, const QRect &inside)
{
    QList<QRect> dots;
    for (int y = inside.top() - 1; y <= inside.bottom(); y += dotPeriod)
        dots.append(
            QRect(QPoint(x, std::max(y, inside.top())), QPoint(x, std::min(y + dotLength - 1, inside.bottom()))));
    paintDots(painter, dots);
}

// A scale's number beside the frame, as the service places it: its glyphs' middle rows on either
// side of the grid row; on the left right-aligned, the last glyph's spacing ending four columns
// before the frame line (a digit's ink six), on the right starting five columns after it.
constexpr int labelGapLeft = 4;
constexpr int labelGapRight = 5;
constexpr int labelRowsAbove = 4;

} // namespace

MeteogramPainter::MeteogramPainter(const QString &row, const QString &col, const QString &stamp, int width)
    : m_row(orUnknown(row))
    , m_col(orUnknown(col))
    , m_stamp(orUnknown(stamp))
    , m_width(width)
    , m_axis(axisOf(width))
{
    // Hour of the run from YYYYMMDDHH; anything else starts the time axis at 00 UTC.
    bool ok = false;
    // A stamp of ten characters ending in 06 gives 6. A shorter one leaves mid with nothing to
    // convert or fails the length check, and a longer one fails that check too.
    const int runHour = stamp.mid(8, 2).toInt(&ok);
    m_runHour = ok && stamp.size() == 10 && runHour < 24 ? runHour : 0;

    // The separators keep different inputs apart: without them row 1 with column 23 would hash
    // like row 12 with column 3.
    const QByteArray digest
        = QCryptographicHash::hash((row + u'|' + col + u'|' + stamp).toUtf8(), QCryptographicHash::Sha1);
    // Each phase takes one byte, spread over 0 to a full turn. SHA-1 gives 20 bytes and the base
    // temperature takes the byte after the phases, so there must be fewer than 20 phases.
    for (size_t i = 0; i < m_phases.size(); ++i)
        m_phases[i] = quint8(digest[qsizetype(i)]) / 255.0 * twoPi;
    // The remainder is 0 to 13, so the base lies between -3 and 10.
    m_baseTemperature = -3 + quint8(digest[qsizetype(m_phases.size())]) % 14;
}

QImage MeteogramPainter::paint() const
{
    // A width below one gives a null image, before a painter is opened on it.
    if (m_width < 1)
        return {};
    QImage image(m_width, height, QImage::Format_RGB32);
    image.fill(backgroundColor);
    QPainter painter(&image);
    paintHeader(painter);
    paintTextStrip(painter);
    for (size_t i = 0; i < panelRows.size(); ++i) {
        painter.fillRect(interiorOf(panel(int(i))), Qt::white);
        paintNights(painter, panel(int(i)));
    }

    // The dew point counts towards the same extremes as the temperature, since both are drawn on
    // one scale. Gusts set the wind's maximum because they are always above the mean wind.
    double coldest = temperature(m_axis.firstHour);
    double warmest = coldest;
    double lowest = pressure(m_axis.firstHour);
    double highest = lowest;
    double strongest = 0;
    for (int hour = m_axis.firstHour; hour <= m_axis.lastHour; ++hour) {
        coldest = std::min({ coldest, temperature(hour), dewPoint(hour) });
        warmest = std::max({ warmest, temperature(hour), dewPoint(hour) });
        lowest = std::min(lowest, pressure(hour));
        highest = std::max(highest, pressure(hour));
        strongest = std::max(strongest, gusts(hour));
    }
    // Widens a range to whole steps: -2.3 to 8.1 with step 5 becomes -5 to 10. When both ends fall
    // on one step, such as 10 to 10, the upper end moves up to 15, so the range is never empty.
    const auto roundedRange = [](double low, double high, double step) {
        const double from = std::floor(low / step) * step;
        return std::pair { from, std::max(std::ceil(high / step) * step, from + step) };
    };
    const auto [coldLine, warmLine] = roundedRange(coldest, warmest, 5);
    const auto [lowLine, highLine] = roundedRange(lowest, highest, 5);
    const Scale temperatureScale = scaleOf(Temperature, coldLine, warmLine, 5, false);
    const Scale precipitationScale = scaleOf(Precipitation, 0, precipitationMax, 1, true);
    const Scale pressureScale = scaleOf(Pressure, lowLine, highLine, 5, false);
    const Scale windScale = scaleOf(Wind, 0, roundedRange(0, strongest, 5).second, 5, true);

    // Fills first, the grid over them, bars and curves over the grid, the frames last.
    paintVisibility(painter);
    paintClouds(painter);
    paintGrid(painter, panel(Temperature), temperatureScale);
    paintGrid(painter, panel(Precipitation), precipitationScale);
    paintPrecipitation(painter, precipitationScale);
    paintPressure(painter, pressureScale);
    paintWind(painter, windScale);
    paintWindDirection(painter);
    paintTemperature(painter, temperatureScale);
    paintGrid(painter, panel(Visibility), visibilityScale());
    paintGrid(painter, panel(CloudCover), scaleOf(CloudCover, 0, 8, 2, true));
    // The frames come after the fills and curves, so they cover what spills onto the frame lines.
    for (size_t i = 0; i < panelRows.size(); ++i)
        paintFrame(painter, panel(int(i)));
    paintHourLabels(painter);
    return image;
}

// paintPrecipitation draws from this list too, so the capped amounts given out are the ones in the
// picture.
QList<MeteogramPainter::HourValues> MeteogramPainter::values() const
{
    QList<HourValues> values;
    for (int hour = m_axis.firstHour; hour <= m_axis.lastHour; ++hour) {
        values.append({ hour, temperature(hour), std::min(precipitation(hour), precipitationMax), pressure(hour),
            windSpeed(hour), gusts(hour) });
    }
    return values;
}

// 630 is not a scaled 540: scaling would put the left column at 72 instead of 68, and its axis
// runs to hour 78 instead of 60. Both start at hour 1, not at the run itself.
MeteogramPainter::Axis MeteogramPainter::axisOf(int width)
{
    if (width == 630)
        return { 68, 561, 1, 78 };
    const double s = width / baseWidth;
    return { int(std::lround(62 * s)), int(std::lround(477 * s)), 1, 60 };
}

// Shared by the curve and the grid, which are painted at different moments, so they can't drift
// apart.
MeteogramPainter::Scale MeteogramPainter::visibilityScale() const
{
    return scaleOf(Visibility, 0, 20, 5, false);
}

// Built from two corner points, so the right column and the bottom row belong to the rectangle;
// these are the frame lines.
QRect MeteogramPainter::panel(int index) const
{
    const auto [top, bottom] = panelRows.at(size_t(index));
    return QRect(QPoint(m_axis.leftColumn, headerHeight + top), QPoint(m_axis.rightColumn, headerHeight + bottom));
}

// From the panel's bottom, low lies on the middle of its bottom frame line (bars and fills stand
// on it); otherwise low and high lie a few rows inside the frame.
MeteogramPainter::Scale MeteogramPainter::scaleOf(
    int panelIndex, double low, double high, double step, bool fromBottom) const
{
    const QRect area = panel(panelIndex);
    // The halves put a line on the middle of a pixel row. Below the header, the temperature
    // panel's rows 57 to 135 give 132.5 for low and 60.5 for high; precipitation, standing on its
    // frame, gives 221.5 and 147.5.
    const double lowY = fromBottom ? area.bottom() + 0.5 : area.bottom() - gridInset + 0.5;
    return { low, high, step, lowY, area.top() + gridInset + 0.5 };
}

void MeteogramPainter::paintHeader(QPainter &painter) const
{
    painter.fillRect(QRect(0, 0, m_width, headerHeight), headerColor);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Gives 52 pixels at width 540 and 61 at 630. The lower bound of 1 is there for tiny pictures,
    // as Qt refuses a pixel size of zero.
    font.setPixelSize(std::max(1, int(std::lround(52 * m_width / baseWidth))));
    font.setBold(true);
    painter.setFont(font);
    // The text box ends one row early, because the header's last row is the black line drawn next.
    painter.drawText(QRectF(0, 0, m_width, headerHeight - 1), Qt::AlignCenter, QStringLiteral("РЕКЛАМА"));
    painter.fillRect(QRect(0, headerHeight - 1, m_width, 1), Qt::black);
}

void MeteogramPainter::paintTextStrip(QPainter &painter) const
{
    // Both labels use this one box, one aligned to its left edge and the other to its right.
    const QRectF line(4, headerHeight + 2, m_width - 8, 14);
    paintLabel(painter, line, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("UM 4 km, start %1 UTC").arg(m_stamp));
    paintLabel(painter, line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("row %1, col %2").arg(m_row, m_col));
}

void MeteogramPainter::paintNights(QPainter &painter, const QRect &area) const
{
    const QRect inside = interiorOf(area);
    for (int column = inside.left(); column <= inside.right(); ++column) {
        // The hour is rounded down, so a column belongs to the hour that has begun. With a run at
        // 18, a column at hour 1.4 counts as 19 and is night.
        if (isNight((m_runHour + int(std::floor(hourAt(column)))) % 24))
            painter.fillRect(QRect(column, inside.top(), 1, inside.height()), nightColor);
    }
}

// Draws the dotted lines of the label hours, then one line per scale step with its number on both
// sides. The dots multiply with what is already there, so the panel's fill has to come first.
void MeteogramPainter::paintGrid(QPainter &painter, const QRect &area, const Scale &scale) const
{
    const QRect inside = interiorOf(area);
    for (int hour = m_axis.firstHour; hour <= m_axis.lastHour; ++hour) {
        const int column = int(std::floor(x(hour)));
        // The bounds leave out hours that fall on the frame columns, such as the first hour, whose
        // column is the left frame line itself.
        if ((m_runHour + hour) % labelEveryHours == labelHourOffset && inside.left() <= column
            && column <= inside.right())
            dottedColumn(painter, column, inside);
    }
    // Rounded because the quotient is a floating-point number and could come out just below a
    // whole one. From 0 to 20 by 5 gives 4 steps and so 5 lines.
    const int steps = int(std::lround((scale.high - scale.low) / scale.step));
    for (int step = 0; step <= steps; ++step) {
        const double value = scale.low + step * scale.step;
        const double y = scale.y(value);
        const int row = int(std::floor(y));
        // On scales standing on the frame, zero falls on the frame row. Its dotted line is
        // skipped, but its number is still written.
        if (inside.top() <= row && row <= inside.bottom())
            dottedRow(painter, row, inside);
        const QString text = QString::number(value);
        // Grid lines lie at a row plus one half, which rounds up: for row 100, y is 100.5, giving
        // 101 and a top of 97.
        const int top = int(std::lround(y)) - labelRowsAbove;
        // The text's whole advance is taken off the left position, which aligns numbers of
        // different length on the right.
        DigitLabelPainter::paint(painter, area.left() - labelGapLeft - DigitLabelPainter::advanceOf(text), top, text);
        DigitLabelPainter::paint(painter, area.right() + labelGapRight, top, text);
    }
}

// Four filled rectangles one pixel wide, so the lines are sharp and lie exactly on the panel's
// outermost rows and columns.
void MeteogramPainter::paintFrame(QPainter &painter, const QRect &area) const
{
    painter.fillRect(QRect(area.left(), area.top(), 1, area.height()), frameColor);
    painter.fillRect(QRect(area.right(), area.top(), 1, area.height()), frameColor);
    painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), frameColor);
    painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), frameColor);
}

void MeteogramPainter::paintHourLabels(QPainter &painter) const
{
    const int top = panel(CloudCover).bottom() + 2;
    // A stamp whose first eight characters are no date makes this invalid. The dates are then left
    // out, while the hours are still written.
    const QDate runDay = QDate::fromString(m_stamp.left(8), QStringLiteral("yyyyMMdd"));
    paintLabel(
        painter, QRectF(0, top, m_axis.leftColumn - 4, 12), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("UTC"));
    for (int hour = m_axis.firstHour; hour <= m_axis.lastHour; ++hour) {
        const int hourOfDay = (m_runHour + hour) % 24;
        if (hourOfDay % labelEveryHours == labelHourOffset) {
            paintLabel(painter, QRectF(x(hour) - 12, top, 24, 12), Qt::AlignCenter,
                QStringLiteral("%1").arg(hourOfDay, 2, 10, QLatin1Char('0')));
        }
        // Dates stand under noon, one line below the hours. With a run at 18, hour 42 makes 60: 60
        // % 24 is 12, and 60 / 24 puts it two days after the run.
        if (hourOfDay == 12 && runDay.isValid()) {
            const QDate day = runDay.addDays((m_runHour + hour) / 24);
            paintLabel(painter, QRectF(x(hour) - 20, top + 14, 40, 12), Qt::AlignCenter,
                day.toString(QStringLiteral("dd.MM")));
        }
    }
}

// The dew points are squares of about two pixels, painted first so that the temperature curve
// passes over them.
void MeteogramPainter::paintTemperature(QPainter &painter, const Scale &scale) const
{
    for (int hour = m_axis.firstHour; hour <= m_axis.lastHour; ++hour) {
        const QPointF dew(x(hour), scale.y(dewPoint(hour)));
        painter.fillRect(QRectF(dew.x() - 1, dew.y() - 1, 2, 2).toRect(), dewPointColor);
    }
    paintCurve(painter, Temperature, scale, &MeteogramPainter::temperature, QPen(temperatureColor, 2));
}

void MeteogramPainter::paintPrecipitation(QPainter &painter, const Scale &scale) const
{
    // Each hour's bar stands in the middle of the hour before it, which it falls over.
    const QRect inside = interiorOf(panel(Precipitation));
    // 0.35 hours to either side makes a bar 0.7 hours wide, which leaves a gap between neighbours.
    const double halfBar = 0.35 * (x(m_axis.firstHour + 1) - x(m_axis.firstHour));
    for (const HourValues &hour : values()) {
        // No precipitation puts y on the middle of the frame row, which rounds to the row below
        // it. That is past the inside's bottom, so the test below draws no bar.
        const int top = int(std::lround(scale.y(hour.precipitation)));
        // The first hour's bar would be centred half an hour left of the axis. Clipping then
        // leaves from greater than to, and nothing is drawn.
        const int from = std::max(inside.left(), int(std::lround(x(hour.hour - 0.5) - halfBar)));
        const int to = std::min(inside.right(), int(std::lround(x(hour.hour - 0.5) + halfBar)));
        if (top <= inside.bottom() && from <= to)
            painter.fillRect(QRect(QPoint(from, top), QPoint(to, inside.bottom())), precipitationColor);
    }
}

void MeteogramPainter::paintPressure(QPainter &painter, const Scale &scale) const
{
    // The grid goes between fill and curve: its dots darken the fill, and the black curve stays
    // unbroken on top.
    paintFill(painter, Pressure, scale, &MeteogramPainter::pressure, pressureFill);
    paintGrid(painter, panel(Pressure), scale);
    paintCurve(painter, Pressure, scale, &MeteogramPainter::pressure, QPen(Qt::black, 1.5));
}

void MeteogramPainter::paintWind(QPainter &painter, const Scale &scale) const
{
    const QRect inside = interiorOf(panel(Wind));
    paintFill(painter, Wind, scale, &MeteogramPainter::windSpeed, windFill);
    paintGrid(painter, panel(Wind), scale);
    paintCurve(painter, Wind, scale, &MeteogramPainter::windSpeed, QPen(windColor, 2));
    // Each hour's gust is a dash over the hour before it, from the column after that hour's to
    // its own.
    for (int hour = m_axis.firstHour; hour <= m_axis.lastHour; ++hour) {
        // The first hour's dash ends on the frame column, so cutting it to the inside leaves
        // nothing. From the second hour on, each dash begins right after the previous one ends.
        const int row = int(std::floor(scale.y(gusts(hour))));
        const QRect dash(QPoint(int(std::floor(x(hour - 1))) + 1, row), QPoint(int(std::floor(x(hour))), row));
        painter.fillRect(dash.intersected(inside), gustColor);
    }
}

void MeteogramPainter::paintWindDirection(QPainter &painter) const
{
    const QRect inside = interiorOf(panel(WindDirection));
    painter.save();
    painter.setClipRect(inside);
    painter.setRenderHint(QPainter::Antialiasing);
    // One arrow every three hours, stopping before the last hour, whose arrow would be centred on
    // the right frame line.
    for (int hour = 3; hour < m_axis.lastHour; hour += 3) {
        // The arrow points where the wind blows to.
        const double angle = windDirection(hour);
        const QPointF centre(x(hour), inside.center().y() + 0.5);
        // The angle is counted clockwise from straight up: 0 gives (0, -6), and a quarter turn
        // gives (6, 0). The minus is needed because y grows downwards.
        const QPointF along(std::sin(angle) * 6, -std::cos(angle) * 6);
        const QPointF tip = centre + along;
        // The direction turned by a quarter and shortened to 0.4. The shaft is 12 pixels long, and
        // the head reaches 3.6 back from the tip and 2.4 to each side.
        const QPointF across(-along.y() * 0.4, along.x() * 0.4);
        painter.setPen(QPen(windColor, 1.5));
        painter.drawLine(centre - along, tip);
        painter.setBrush(windColor);
        painter.drawPolygon(QPolygonF({ tip, tip - along * 0.6 + across, tip - along * 0.6 - across }));
    }
    painter.restore();
}

void MeteogramPainter::paintVisibility(QPainter &painter) const
{
    // Covers the night shading painted earlier, so this panel shows plain sky.
    painter.fillRect(interiorOf(panel(Visibility)), skyColor);
    paintCurve(painter, Visibility, visibilityScale(), &MeteogramPainter::visibility, QPen(visibilityColor, 2));
}

void MeteogramPainter::paintFill(
    QPainter &painter, int panelIndex, const Scale &scale, Quantity quantity, QColor (*colour)(double)) const
{
    const QRect inside = interiorOf(panel(panelIndex));
    for (int column = inside.left(); column <= inside.right(); ++column) {
        // Taken at the middle of the column, so the fill follows the curve between whole hours and
        // changes colour at the column where a limit is crossed.
        const double value = (this->*quantity)(hourAt(column));
        // The fill begins below the curve's own row: y at 100.5 gives 101. A value above the panel
        // is cut to its top row.
        const int top = std::max(inside.top(), int(std::ceil(scale.y(value))));
        painter.fillRect(QRect(QPoint(column, top), QPoint(column, inside.bottom())), colour(value));
    }
}

void MeteogramPainter::paintCurve(
    QPainter &painter, int panelIndex, const Scale &scale, Quantity quantity, const QPen &pen) const
{
    QPainterPath line;
    // Straight lines join the hourly values, starting at the axis's first hour, so the curve
    // touches both frame lines before clipping.
    line.moveTo(x(m_axis.firstHour), scale.y((this->*quantity)(m_axis.firstHour)));
    for (int hour = m_axis.firstHour + 1; hour <= m_axis.lastHour; ++hour)
        line.lineTo(x(hour), scale.y((this->*quantity)(hour)));
    painter.save();
    // Keeps the pen's width and the curve's ends off the frame. Clip, smoothing and pen are undone
    // by the restore, or the pixel-exact fills that follow would be affected.
    painter.setClipRect(interiorOf(panel(panelIndex)));
    painter.setRenderHint(QPainter::Antialiasing);
    // drawPath also fills with the current brush, and a fill would close the open line into an
    // area.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen);
    painter.drawPath(line);
    painter.restore();
}

void MeteogramPainter::paintClouds(QPainter &painter) const
{
    const QRect inside = interiorOf(panel(CloudCover));
    painter.fillRect(inside, skyColor);
    // Three-hour blocks from the run on, cut to the axis: the low clouds from the bottom up, the
    // middle ones over them.
    for (int hour = 0; hour < m_axis.lastHour; hour += 3) {
        // The first block starts at hour 0, before the axis, and is cut to begin at hour 1.
        const int from = std::max(inside.left(), int(std::floor(x(std::max(hour, m_axis.firstHour)))));
        const int to = std::min(inside.right(), int(std::floor(x(std::min(hour + 3, m_axis.lastHour)))));
        // Each layer takes at most half the height, sampled at the middle of its block. Of 77 rows
        // a full layer takes 38.5, rounded to 39; two full ones would need 78, and the extra row
        // falls on the frame line, which is painted later.
        const int low = int(std::lround(inside.height() * 0.5 * cloudCover(0, hour + 1.5)));
        const int middle = int(std::lround(inside.height() * 0.5 * cloudCover(1, hour + 1.5)));
        painter.fillRect(QRect(from, inside.bottom() - low + 1, to - from + 1, low), lowCloudColor);
        painter.fillRect(QRect(from, inside.bottom() - low - middle + 1, to - from + 1, middle), midCloudColor);
    }
}

// Leaves its font and pen set on the painter, so code that draws afterwards has to set its own.
void MeteogramPainter::paintLabel(QPainter &painter, const QRectF &box, int alignment, const QString &text)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(box, alignment, text);
}

// The weather: smooth waves with phases taken from the inputs' hash, a daily cycle for
// the temperature.
double MeteogramPainter::temperature(double hour) const
{
    const double localHour = m_runHour + hour;
    // The daily wave peaks at 15 UTC and is lowest at 3. It adds up to 4 degrees either way, and
    // the slow wave up to 2 more.
    return m_baseTemperature + 4 * std::sin(twoPi * (localHour - 9) / 24) + 2 * std::sin(hour / 11 + m_phases[0]);
}

double MeteogramPainter::dewPoint(double hour) const
{
    // Stays 3 to 7 degrees below the temperature, so the two never cross.
    return temperature(hour) - 3 - 2 * (1 + std::sin(hour / 13 + m_phases[1]));
}

double MeteogramPainter::precipitation(double hour) const
{
    // Only the part of the wave above 0.45 counts, which leaves dry spells between showers.
    return std::max(0.0, std::sin(hour / 5 + m_phases[2]) - 0.45) * 5;
}

double MeteogramPainter::pressure(double hour) const
{
    // Ranges from 998 to 1022, so it can pass through each of the fill's bands.
    return 1010 + 12 * std::sin(hour / 19 + m_phases[3]);
}

double MeteogramPainter::windSpeed(double hour) const
{
    // Ranges from 2 to 9. The absolute value doubles the rhythm and makes sharp turns at the low
    // points.
    return 2 + 7 * std::abs(std::sin(hour / 10 + m_phases[4]));
}

double MeteogramPainter::gusts(double hour) const
{
    // The last two terms add at least 0.5, so a gust is always stronger than the wind at that
    // hour, up to 15.1.
    return windSpeed(hour) * 1.4 + 1.5 + std::sin(hour / 3 + m_phases[5]);
}

double MeteogramPainter::windDirection(double hour) const
{
    // An angle in radians that turns by one radian in 20 hours. It isn't reduced to one turn,
    // which doesn't matter to the sine and cosine it's used with.
    return m_phases[5] + hour / 20;
}

double MeteogramPainter::visibility(double hour) const
{
    // Ranges from 6 to 18, inside the panel's scale of 0 to 20.
    return 12 + 6 * std::sin(hour / 7 + m_phases[7]);
}

double MeteogramPainter::cloudCover(int layer, double hour) const
{
    // The wave runs from -0.3 to 1.1 and is cut to a share from 0 to 1, so skies can be fully
    // clear or fully covered. layer % 2 keeps the index at phase 6 or 7.
    return std::clamp(0.4 + 0.7 * std::sin(hour / 8 + m_phases[6 + layer % 2] + layer * 1.7), 0.0, 1.0);
}

double MeteogramPainter::x(double hour) const
{
    // The axis runs between the middles of the two frame lines, with the first hour on the left
    // one. Hours outside it are allowed and simply fall outside the panel; the bars and gust
    // dashes rely on that and clip afterwards.
    const double left = m_axis.leftColumn + 0.5;
    const double right = m_axis.rightColumn + 0.5;
    return left + (right - left) * (hour - m_axis.firstHour) / (m_axis.lastHour - m_axis.firstHour);
}

double MeteogramPainter::hourAt(int column) const
{
    const double left = m_axis.leftColumn + 0.5;
    const double right = m_axis.rightColumn + 0.5;
    // The inverse of x, taken at the column's middle: the left frame column gives exactly the
    // first hour. Both must use the same ends, or fills and night shading would shift against the
    // curves.
    return m_axis.firstHour + (column + 0.5 - left) * (m_axis.lastHour - m_axis.firstHour) / (right - left);
}
