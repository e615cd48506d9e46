/*
 * Keeps a picture in a 32-bit layout, because at() reads its scan lines as QRgb values.
 */
#include "picturepixels.h"

namespace {

QImage asRgb32(const QImage &picture)
{
    if (picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32)
        return picture;
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

PicturePixels::PicturePixels(const QImage &picture)
    : m_image(asRgb32(picture))
{
}
