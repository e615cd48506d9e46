#pragma once

#include "chartreading.h"
#include "panelgeometry.h"

#include <QImage>

// The forecast's numbers read back from the service's meteogram picture, through each panel's
// own value scale: the 2 m temperature, the precipitation, the sea-level pressure, the mean wind
// and the gusts of every hour from the geometry's first to its last. A panel whose frame is not
// where the geometry puts it, or whose scale is not one that its labels and grid lines agree on,
// gives no values at all; a value the picture does not show with confidence is absent. Pure
// functions of the picture: safe on any thread.
namespace ChartReader {

ChartReading read(const QImage &picture, const PanelGeometry &geometry);

} // namespace ChartReader
