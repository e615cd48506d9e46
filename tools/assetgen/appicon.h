#pragma once

#include <QByteArray>
#include <QImage>

#include <array>

// The application's icon: a white chart panel on a blue-grey rounded square, with a red
// temperature curve over blue precipitation bars. One geometry, laid out in a square of
// designSize units, gives both the scalable SVG and the PNG renders, so the two always agree.
// Its edges sit on multiples of 16 units, whole pixels at 16 px, where blur would hurt most.
class AppIcon {
public:
    static constexpr int designSize = 256;
    // The sizes of the hicolor theme's fixed-size folders that desktops look in first.
    static constexpr std::array<int, 7> pngSizes { 16, 24, 32, 48, 64, 128, 256 };

    static QImage paint(int size);
    static QByteArray svg();
};
