#include "imageex.h"

#include "pngencoder.h"
#include "unreadpixels.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// A canvas for the reader to draw on, cleared first: a reader that stops early leaves the rest
// as it found it (a run-length encoded BMP that ends or jumps ahead), which, straight from the
// allocator, is whatever memory the process held. A null image when the header does not tell
// the size and format (GIF, WebP): the reader makes its own then, as some do anyway (ICO).
QImage clearedCanvas(QSize size, QImage::Format format)
{
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return QImage();
    QImage canvas(size, format);
    canvas.fill(Qt::white);
    return canvas;
}

} // namespace

Expected<ImageEx> ImageEx::decoded(const QByteArray &bytes)
{
    Expected<QImage> image = decodeByContent(bytes);
    if (!image.isOk())
        return Expected<ImageEx>::failWith(image);
    ImageEx picture;
    picture._image = std::move(image.value());
    if (!picture._image.isNull())
        picture.m_heldBytes = bytes;
    return Expected<ImageEx>::ok(std::move(picture));
}

std::optional<QString> ImageEx::refusalOfSize(QSize size)
{
    if (size.width() <= largestPicture.width() && size.height() <= largestPicture.height())
        return std::nullopt;
    return QStringLiteral("the picture is %1x%2 pixels, larger than the %3x%4 of any chart")
        .arg(size.width())
        .arg(size.height())
        .arg(largestPicture.width())
        .arg(largestPicture.height());
}

Expected<QImage> ImageEx::decodeByContent(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // No format given: the service labels pictures unreliably, so only the bytes count. The
    // reader's allocation limit stays as it is, so a decompression bomb is refused unread.
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return Expected<QImage>::ok(QImage());
    // The header is asked first, so a bomb is refused unread. Some formats' headers do not tell
    // the whole size (a GIF reports its first frame, then draws on its larger screen), so the
    // decoded picture is measured too.
    const Fault unusable { Fault::Kind::Unusable };
    QSize size = reader.size();
    // Qt's BMP reader gives the height of a picture stored top down as negative.
    if (format == "bmp")
        size.setHeight(qAbs(size.height()));
    if (const std::optional<QString> refusal = refusalOfSize(size))
        return Expected<QImage>::fail(*refusal, unusable);
    if (const std::optional<QString> refusal = UnreadPixels::refusal(format, bytes))
        return Expected<QImage>::fail(*refusal, unusable);
    QImage image = clearedCanvas(size, reader.imageFormat());
    if (!reader.read(&image))
        return Expected<QImage>::fail(reader.errorString(), unusable);
    if (const std::optional<QString> refusal = refusalOfSize(image.size()))
        return Expected<QImage>::fail(*refusal, unusable);
    return Expected<QImage>::ok(std::move(image));
}

Outcome ImageEx::imageCrop(int width, int height)
{
    if (_image.isNull())
        return Outcome::fail(QStringLiteral("there is no picture to crop"));
    if (width <= 0 || height <= 0)
        return Outcome::fail(QStringLiteral("the crop size %1x%2 is not positive").arg(width).arg(height));
    const int top = bandTop(_image.height());
    const int keptHeight = qMin(height, _image.height() - top);
    QImage cropped = _image.copy(0, top, qMin(width, _image.width()), keptHeight);
    if (cropped.isNull())
        return Outcome::fail(QStringLiteral("not enough memory to crop the picture"));
    _image = std::move(cropped);
    m_headerRemoved = true;
    return Outcome::ok({});
}

int ImageEx::bandTop(int pictureHeight)
{
    return qMin(headerBandRows, pictureHeight - 1);
}

QImage ImageEx::withoutHeaderBand(const QImage &picture)
{
    const int top = bandTop(picture.height());
    return picture.copy(0, top, picture.width(), picture.height() - top);
}

int ImageEx::width() const
{
    return _image.width();
}

int ImageEx::height() const
{
    return _image.height();
}

QByteArray ImageEx::heldBytes() const
{
    return m_heldBytes;
}

bool ImageEx::headerRemoved() const
{
    return m_headerRemoved;
}

Expected<QByteArray> ImageEx::bufferAsPng() const
{
    if (_image.isNull())
        return Expected<QByteArray>::fail(QStringLiteral("there is no picture to encode"));
    return PngEncoder::encode(_image);
}

Expected<DisplayImage> ImageEx::imageAsPng() const
{
    if (_image.isNull())
        return Expected<DisplayImage>::fail(QStringLiteral("there is no picture to show"));
    return Expected<DisplayImage>::ok(DisplayImage::fromImage(_image));
}
