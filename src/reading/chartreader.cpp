#include "chartreader.h"
// Placeholder until the reader lands.
ChartReading ChartReader::read(const QImage &, const PanelGeometry &geometry)
{
    ChartReading reading;
    for (int h = geometry.firstHour; h <= geometry.lastHour; ++h)
        reading.hours.append({ h, 10.0 + h * 0.1, h % 7 == 0 ? 0.6 : 0.0, 1012.0, 4.0, 9.0 });
    return reading;
}
