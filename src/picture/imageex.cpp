#include "imageex.h"

#include "httpclient.h"
#include "pngencoder.h"
#include "unreadpixels.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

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

void ImageEx::loadNetworkImage(
    const QString &url, QObject *context, Completion<bool> done, std::shared_ptr<const ReplaceableWork> work)
{
    _loadNetworkImage(url, context, std::move(work), [this, context, done = std::move(done)](Expected<bool> loaded) {
        if (!loaded.isOk() || !loaded.value()) {
            done(std::move(loaded));
            return;
        }
        // Decoded on a worker thread; the held picture changes back on the event loop, when the
        // decode is done. The watcher is the context's child: when the context goes first, the
        // decoded picture is dropped with it (Qt 6.4's QFuture::then(context) asserts instead).
        // The bytes held with the picture are the ones decoded, whatever arrives meanwhile.
        const QByteArray bytes = *_bytes;
        auto *decoding = new QFutureWatcher<Expected<QImage>>(context);
        QObject::connect(decoding, &QFutureWatcherBase::finished, decoding, [this, done, decoding, bytes] {
            decoding->deleteLater();
            Expected<QImage> decoded = decoding->result();
            if (!decoded.isOk()) {
                done(Expected<bool>::failWith(decoded));
                return;
            }
            _image = std::move(decoded.value());
            m_heldBytes = _image.isNull() ? QByteArray() : bytes;
            m_headerRemoved = false;
            done(Expected<bool>::ok(true));
        });
        decoding->setFuture(QtConcurrent::run(&ImageEx::decodeByContent, bytes));
    });
}

void ImageEx::_loadNetworkImage(
    const QString &url, QObject *context, std::shared_ptr<const ReplaceableWork> work, Completion<bool> done)
{
    // The service's charts are PNGs of some tens of kilobytes.
    constexpr qint64 maxPictureBytes = 4 << 20;
    HttpClient::get(
        QUrl(url), context,
        [this, done = std::move(done)](Expected<HttpResponse> answer) {
            if (!answer.isOk()) {
                done(Expected<bool>::failWith(answer));
                return;
            }
            HttpResponse &response = answer.value();
            m_lastStatus = response.status;
            if (response.status != 200) {
                done(Expected<bool>::ok(false));
                return;
            }
            if (!response.header("Content-Type")) {
                done(Expected<bool>::fail(
                    QStringLiteral("the picture answer has no Content-Type header"), { Fault::Kind::Unusable }));
                return;
            }
            _bytes = std::move(response.body);
            done(Expected<bool>::ok(true));
        },
        maxPictureBytes, HttpClient::Redirects::Follow, std::move(work));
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

int ImageEx::lastStatus() const
{
    return m_lastStatus;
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
