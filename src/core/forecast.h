#pragma once

#include "displayimage.h"

#include <QSize>
#include <QString>

// What one forecast load hands to its view: the picture to show and the values that came with
// it. The size is the downloaded picture's before any crop: the mask is chosen and placed by it.
struct Forecast {
    DisplayImage image;
    QString runStamp;
    QString cacheBuster;
    QSize pictureSize;
};
