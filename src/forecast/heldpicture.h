#pragma once

#include "city.h"
#include "imageex.h"

#include <QSize>

// The picture that the latest load of a place ended with, its size before any crop, and when it
// was downloaded: the next load of that place starts from it.
struct HeldPicture {
    City place;
    ImageEx picture;
    QSize pictureSize;
    qint64 loadedAtMs = 0;
};
