// The window placement reader over any window.json text and any screens: a placement it gives
// has a size no smaller than the minimum and no larger than the screens allow, and a position
// only where the window overlaps one of the screens.
// An input is a byte whose two low bits count the screens (up to three), each screen's available
// geometry as four little-endian 16-bit numbers (x and y signed, width and height not), then the
// text of window.json.
#include "quietlog.h"
#include "windowplacement.h"

#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
template <typename Number> Number take(const uint8_t *&data)
{
    Number number;
    std::memcpy(&number, data, sizeof number);
    data += sizeof number;
    return qFromLittleEndian(number);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const uint8_t *end = data + size;
    QList<QRect> screens;
    if (data != end) {
        constexpr size_t screenBytes = 4 * sizeof(qint16);
        for (int count = *data++ & 3; count > 0 && size_t(end - data) >= screenBytes; --count) {
            const int x = take<qint16>(data);
            const int y = take<qint16>(data);
            const int width = take<quint16>(data);
            const int height = take<quint16>(data);
            screens.append(QRect(x, y, width, height));
        }
    }
    const auto placement = WindowPlacement::placementFor(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(end - data)), screens);
    if (!placement)
        return 0;

    QSize largest = WindowPlacement::minimumSize;
    for (const QRect &screen : screens)
        largest = largest.expandedTo(screen.size());
    if (placement->size.width() < WindowPlacement::minimumSize.width()
        || placement->size.height() < WindowPlacement::minimumSize.height())
        std::abort();
    if (!screens.isEmpty()
        && (placement->size.width() > largest.width() || placement->size.height() > largest.height()))
        std::abort();
    if (placement->position) {
        const QRect geometry(*placement->position, placement->size);
        if (std::none_of(
                screens.cbegin(), screens.cend(), [&](const QRect &screen) { return screen.intersects(geometry); }))
            std::abort();
    }
    return 0;
}
