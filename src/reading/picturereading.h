#pragma once

#include "chartreader.h"

#include <QImage>

// The values of one of the service's pictures, read where its own frame lines put its panels;
// nothing read when the picture has not the service's seven panels.
namespace PictureReading {

ChartReading read(const QImage &picture);

} // namespace PictureReading
