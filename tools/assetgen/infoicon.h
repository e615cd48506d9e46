#pragma once

#include <QImage>

// The help icon: a white "i" on a blue-grey disc, transparent around it.
class InfoIcon {
public:
    static constexpr int size = 128;

    static QImage paint();
};
