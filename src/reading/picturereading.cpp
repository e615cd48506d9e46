/*
 * Turns a picture into readings by finding its layout, collecting four panel rectangles and
 * handing them to ChartReader. If the layout or one of the four is missing, the result is a
 * default ChartReading.
 */
#include "picturereading.h"

#include "chartlayout.h"

ChartReading PictureReading::read(const QImage &picture)
{
    const std::optional<ChartLayout> layout = ChartLayout::find(picture);
    if (!layout)
        return {};
    using Panel = ChartLayout::Panel;
    const std::optional<QRect> temperature = layout->panel(Panel::Temperature);
    const std::optional<QRect> precipitation = layout->panel(Panel::Precipitation);
    const std::optional<QRect> pressure = layout->panel(Panel::Pressure);
    const std::optional<QRect> wind = layout->panel(Panel::Wind);
    if (!temperature || !precipitation || !pressure || !wind)
        return {};
    // These values go by position, so their order must stay.
    return ChartReader::read(picture,
        { layout->leftColumn(), layout->rightColumn(), layout->firstHour(), layout->lastHour(), *temperature,
            *precipitation, *pressure, *wind });
}
