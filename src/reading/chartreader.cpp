#include "chartreader.h"

#include "curvebars.h"
#include "curvecolours.h"
#include "curveedge.h"
#include "curveline.h"
#include "curvesteps.h"
#include "curvevertex.h"
#include "panelgrid.h"
#include "picturepixels.h"
#include "scalereader.h"

#include <cmath>
#include <functional>

namespace {

// Frame columns are dark all the way down; the frame's top and bottom lines are at least grey.
constexpr int frameColumnGrey = 110;
constexpr int frameRowGrey = 200;
constexpr int framedPercent = 90;
// A bar is looked for this far either side of the middle of its hour.
constexpr double barReach = 2.0;

constexpr CurveLine::Colour temperatureLine { CurveColours::isRed, CurveColours::redness, CurveColours::hidesRed };
constexpr CurveLine::Colour windLine { CurveColours::isWindLine,
    [](QRgb pixel) { return CurveColours::isWindLine(pixel) ? 1 : 0; }, CurveColours::hidesWindLine };
constexpr CurveLine::Colour gustDash { CurveColours::isRed, CurveColours::redness,
    [](QRgb pixel) { return CurveColours::isDark(pixel) || CurveColours::isWindLine(pixel); } };

bool isMostlyDarker(const PicturePixels &pixels, QPoint from, QPoint step, int count, int grey)
{
    int darker = 0;
    for (int i = 0; i < count; ++i) {
        const QPoint at = from + step * i;
        darker += pixels.grey(at.x(), at.y()) < grey ? 1 : 0;
    }
    return darker * 100 >= count * framedPercent;
}

bool hasFrame(const PicturePixels &pixels, const QRect &frame)
{
    return isMostlyDarker(pixels, frame.topLeft(), QPoint(0, 1), frame.height(), frameColumnGrey)
        && isMostlyDarker(pixels, frame.topRight(), QPoint(0, 1), frame.height(), frameColumnGrey)
        && isMostlyDarker(pixels, frame.topLeft(), QPoint(1, 0), frame.width(), frameRowGrey)
        && isMostlyDarker(pixels, frame.bottomLeft(), QPoint(1, 0), frame.width(), frameRowGrey);
}

// A panel whose frame stands where the geometry says and whose scale reads.
struct Panel {
    QRect frame;
    PanelGrid grid;
    Scale scale;

    // To a tenth; adding zero turns a minus zero into zero.
    double valueAt(double row) const { return std::round(scale.valueAt(row) * 10.0) / 10.0 + 0.0; }
};

std::optional<Panel> readPanel(const PicturePixels &pixels, const QRect &frame, const PanelGeometry &geometry)
{
    if (!pixels.rect().contains(frame) || frame.left() != geometry.leftColumn || frame.right() != geometry.rightColumn
        || !hasFrame(pixels, frame))
        return std::nullopt;
    PanelGrid grid = PanelGrid::find(pixels, frame);
    const std::optional<Scale> scale = ScaleReader::read(pixels, frame, grid);
    if (!scale)
        return std::nullopt;
    return Panel { frame, std::move(grid), *scale };
}

// Frame columns inside the picture and at least a column per hour, so that the hours are as many
// as the picture is wide at most.
bool isReadable(const QImage &picture, const PanelGeometry &geometry)
{
    return !picture.isNull() && 0 <= geometry.leftColumn && geometry.leftColumn < geometry.rightColumn
        && geometry.rightColumn < picture.width() && geometry.firstHour < geometry.lastHour
        && qint64(geometry.lastHour) - geometry.firstHour <= geometry.rightColumn - geometry.leftColumn;
}

class Hours {
public:
    explicit Hours(const PanelGeometry &geometry)
        : m_geometry(geometry)
    {
    }

    double columnOf(double hour) const
    {
        return m_geometry.leftColumn
            + (hour - m_geometry.firstHour) * (m_geometry.rightColumn - m_geometry.leftColumn)
            / double(m_geometry.lastHour - m_geometry.firstHour);
    }

private:
    const PanelGeometry &m_geometry;
};

using Field = std::optional<double> HourReading::*;
using HourRow = std::function<std::optional<double>(int hour)>;

// Fills one value of every hour from the row that rowOf() finds for it.
void fill(QList<HourReading> &hours, Field field, const HourRow &rowOf, const std::function<double(double)> &valueAt)
{
    for (HourReading &hour : hours) {
        if (const std::optional<double> row = rowOf(hour.hoursAfterRun))
            hour.*field = valueAt(*row);
    }
}

void fill(QList<HourReading> &hours, const Panel &panel, Field field, const HourRow &rowOf)
{
    fill(hours, field, rowOf, [&panel](double row) { return panel.valueAt(row); });
}

HourRow atHours(const Hours &axis, const CurveColumn &column)
{
    return [&axis, column](int hour) { return CurveVertex::rowAt(axis.columnOf(hour), column); };
}

// The service draws each hour's gust as a dash over the hour before it.
HourRow overHoursBefore(const Hours &axis, const CurveColumn &column)
{
    return
        [&axis, column](int hour) { return CurveSteps::rowOver(axis.columnOf(hour - 1), axis.columnOf(hour), column); };
}

// And each hour's precipitation as a bar in the middle of the hour before it.
HourRow amidHoursBefore(const Hours &axis, const CurveColumn &column)
{
    return [&axis, column](int hour) {
        const double middle = axis.columnOf(hour - 0.5);
        return CurveSteps::rowOver(middle - barReach, middle + barReach, column);
    };
}

// The bottom line is no precipitation only when the scale puts zero there.
bool startsAtZero(const Panel &panel)
{
    return std::abs(panel.scale.valueAt(panel.frame.bottom())) <= std::abs(panel.scale.valuePerRow()) / 2;
}

} // namespace

namespace ChartReader {

ChartReading read(const QImage &picture, const PanelGeometry &geometry)
{
    ChartReading reading;
    if (!isReadable(picture, geometry))
        return reading;
    for (int hour = geometry.firstHour; hour <= geometry.lastHour; ++hour)
        reading.hours.append(HourReading { hour, {}, {}, {}, {}, {} });
    const PicturePixels pixels(picture);
    const Hours axis(geometry);
    QList<HourReading> &hours = reading.hours;
    if (const std::optional<Panel> panel = readPanel(pixels, geometry.temperature, geometry)) {
        const PanelArea area(pixels, panel->frame, panel->grid);
        const CurveLine line(area, temperatureLine);
        fill(hours, *panel, &HourReading::temperature, atHours(axis, [&line](int x) { return line.centreAt(x); }));
    }
    if (const std::optional<Panel> panel = readPanel(pixels, geometry.precipitation, geometry);
        panel && startsAtZero(*panel)) {
        const PanelArea area(pixels, panel->frame, panel->grid);
        const CurveBars bars(area);
        const int bottom = panel->frame.bottom();
        fill(hours, &HourReading::precipitation, amidHoursBefore(axis, [&bars](int x) { return bars.topAt(x); }),
            [&panel, bottom](double row) { return row == bottom ? 0.0 : panel->valueAt(row); });
    }
    if (const std::optional<Panel> panel = readPanel(pixels, geometry.pressure, geometry)) {
        const PanelArea area(pixels, panel->frame, panel->grid);
        const CurveEdge edge(area);
        fill(hours, *panel, &HourReading::pressure, atHours(axis, [&edge](int x) { return edge.topAt(x); }));
    }
    if (const std::optional<Panel> panel = readPanel(pixels, geometry.wind, geometry)) {
        const PanelArea area(pixels, panel->frame, panel->grid);
        const CurveLine line(area, windLine);
        const CurveLine dashes(area, gustDash);
        fill(hours, *panel, &HourReading::wind, atHours(axis, [&line](int x) { return line.centreAt(x); }));
        fill(
            hours, *panel, &HourReading::gusts, overHoursBefore(axis, [&dashes](int x) { return dashes.centreAt(x); }));
    }
    return reading;
}

} // namespace ChartReader
