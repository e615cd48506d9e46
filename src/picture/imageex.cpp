#include "imageex.h"

#include "pngencoder.h"

#include <QBuffer>
#include <QImageReader>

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
    if (reader.format().isEmpty())
        return Expected<QImage>::ok(QImage());
    // The header is asked first, so a bomb is refused unread. Some formats' headers do not tell
    // the whole size (a GIF reports its first frame, then draws on its larger screen), so the
    // decoded picture is measured too.
    const Fault unusable { Fault::Kind::Unusable };
    if (const std::optional<QString> refusal = refusalOfSize(reader.size()))
        return Expected<QImage>::fail(*refusal, unusable);
    QImage image = reader.read();
    if (image.isNull())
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
