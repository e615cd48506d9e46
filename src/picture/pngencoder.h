#pragma once

#include "expected.h"

#include <QByteArray>
#include <QImage>

// Encodes pictures as PNG through libpng. QImageWriter is not used on purpose: it cannot
// choose the row filter, and its compression setting writes uncompressed data.
class PngEncoder {
public:
    // 8-bit RGBA when the picture has an alpha channel, 8-bit RGB otherwise; zlib level 6
    // with the Paeth filter on every row. Fails, never aborts, when libpng reports an error.
    static Expected<QByteArray> encode(const QImage &image);
};
