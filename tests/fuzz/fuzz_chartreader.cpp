// The chart reader over the service's own picture (tests/data/real) with any of its pixels
// repainted, read through its real geometry moved by a few pixels and hours: no crash and no read
// outside the picture (the sanitizers), the hours of the geometry in order or none, and every
// value read a number.
#include "chartreader.h"

#include <QImage>

#include <cmath>
#include <cstdlib>

namespace {

QImage realPicture;

QRect moved(int top, int bottom, const int8_t *by)
{
    return QRect(QPoint(62 + by[0], 120 + top + by[1]), QPoint(477 + by[2], 120 + bottom + by[3]));
}

bool isNumber(const std::optional<double> &value)
{
    return !value || std::isfinite(*value);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    realPicture = QImage(QStringLiteral(METEOGRAM_REAL_PICTURE)).convertToFormat(QImage::Format_RGB32);
    if (realPicture.isNull())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Four moves of the frame columns and hours, four of each panel's corners' coordinates.
    constexpr size_t geometryBytes = 4 + 4 * 4;
    if (size < geometryBytes)
        return 0;
    const auto *by = reinterpret_cast<const int8_t *>(data);
    const PanelGeometry geometry { 62 + by[0], 477 + by[1], 1 + by[2], 60 + by[3], moved(57, 135, by + 4),
        moved(144, 221, by + 8), moved(230, 308, by + 12), moved(317, 395, by + 16) };
    // Then pixels: x and y (two bytes each, wrapped into the picture) and a colour (three bytes).
    QImage picture = realPicture;
    for (size_t at = geometryBytes; at + 7 <= size; at += 7) {
        const int x = (data[at] << 8 | data[at + 1]) % picture.width();
        const int y = (data[at + 2] << 8 | data[at + 3]) % picture.height();
        picture.setPixel(x, y, qRgb(data[at + 4], data[at + 5], data[at + 6]));
    }

    const ChartReading reading = ChartReader::read(picture, geometry);
    for (qsizetype i = 0; i < reading.hours.size(); ++i) {
        const HourReading &hour = reading.hours[i];
        if (hour.hoursAfterRun != geometry.firstHour + i || !isNumber(hour.temperature) || !isNumber(hour.precipitation)
            || !isNumber(hour.pressure) || !isNumber(hour.wind) || !isNumber(hour.gusts))
            std::abort();
    }
    if (!reading.hours.isEmpty() && reading.hours.last().hoursAfterRun != geometry.lastHour)
        std::abort();
    return 0;
}
