#include "imageex.h"

#include "httpclient.h"
#include "pngencoder.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

namespace {

qint32 int32At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

qint16 int16At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<qint16>(bytes.constData() + offset);
}

// A BMP's pixels as Qt's reader finds them from its headers.
struct BmpLayout {
    // Where the reader starts on the rows: at the declared offset, or right after the headers,
    // masks and palette when that offset points into them.
    qint64 start;
    qint64 width;
    qint64 height;
    int bits;
    qint32 compression;
};

constexpr qint32 uncompressed = 0;
constexpr qint32 runLength8 = 1;
constexpr qint32 runLength4 = 2;
constexpr qint32 bitFields = 3;

// Nothing for headers that Qt's reader refuses by itself.
std::optional<BmpLayout> bmpLayout(const QByteArray &bytes)
{
    constexpr qint64 fileHeaderSize = 14;
    constexpr qint32 os2HeaderSize = 12;
    if (bytes.size() < fileHeaderSize + os2HeaderSize)
        return std::nullopt;
    const qint32 dataOffset = int32At(bytes, 10);
    const qint32 headerSize = int32At(bytes, 14);
    // Qt reads these header sizes as Windows headers, any other as the OS/2 one.
    const bool windows = headerSize == 40 || headerSize == 64 || headerSize == 108 || headerSize == 124;
    if (windows && bytes.size() < fileHeaderSize + 40)
        return std::nullopt;
    const qint64 width = windows ? int32At(bytes, 18) : int16At(bytes, 18);
    const qint64 height = qAbs(qint64(windows ? int32At(bytes, 22) : int16At(bytes, 20)));
    const qint16 planes = int16At(bytes, windows ? 26 : 22);
    const qint16 bits = int16At(bytes, windows ? 28 : 24);
    const qint32 compression = windows ? int32At(bytes, 30) : uncompressed;
    const qint32 coloursUsed = windows ? int32At(bytes, 46) : 0;

    const bool wide = bits == 16 || bits == 24 || bits == 32;
    const bool indexed = bits == 1 || bits == 4 || bits == 8;
    const bool compressionFits = compression == uncompressed || (compression == bitFields && (bits == 16 || bits == 32))
        || (compression == runLength8 && bits == 8) || (compression == runLength4 && bits == 4);
    if (width <= 0 || planes != 1 || !(wide || indexed) || !compressionFits)
        return std::nullopt;
    // Headers before the V4 one keep the bit fields' three masks after them.
    const qint64 masksSize = compression == bitFields && headerSize < 108 ? 12 : 0;
    qint64 paletteSize = 0;
    if (indexed) {
        const qint64 colours = coloursUsed ? coloursUsed : 1 << bits;
        if (colours < 1 || colours > 256)
            return std::nullopt;
        paletteSize = colours * (headerSize == os2HeaderSize ? 3 : 4);
    }
    const qint64 headersEnd = fileHeaderSize + qMax(headerSize, os2HeaderSize) + masksSize + paletteSize;
    return BmpLayout { qMax<qint64>(dataOffset, headersEnd), width, height, bits, compression };
}

// Whether the bytes hold every run-length instruction that Qt's reader reads: up to the one that
// ends the picture, or to the end of its last row. The reader keeps a run from going past the end
// of the bottom row, so the pixels an instruction writes, and the bytes of absolute pixels it
// takes, are counted as it counts them.
bool runsAreWhole(const QByteArray &bytes, const BmpLayout &bmp)
{
    const qint64 stride = (bmp.width + 3) / 4 * 4;
    const qint64 runsEnd = (bmp.height - 1) * stride + bmp.width;
    qint64 at = bmp.start;
    qint64 x = 0;
    qint64 y = 0;
    qint64 pixel = runsEnd - bmp.width;
    const auto byteAt = [&bytes](qint64 offset) { return quint8(bytes[qsizetype(offset)]); };
    while (y < bmp.height) {
        if (at + 2 > bytes.size())
            return false;
        const quint8 count = byteAt(at);
        const quint8 escape = byteAt(at + 1);
        at += 2;
        if (count != 0) {
            const qint64 written = qMin<qint64>(count, runsEnd - pixel);
            pixel += written;
            x += written;
        } else if (escape == 0) {
            x = 0;
            ++y;
            pixel = (bmp.height - y - 1) * stride;
        } else if (escape == 1) {
            return true;
        } else if (escape == 2) {
            if (at + 2 > bytes.size())
                return false;
            x = qMin(x + byteAt(at), bmp.width - 1);
            y = qMin(y + byteAt(at + 1), bmp.height - 1);
            at += 2;
            pixel = (bmp.height - y - 1) * stride + x;
        } else {
            const qint64 written = qMin<qint64>(escape, runsEnd - pixel);
            // Absolute pixels are padded to whole 16-bit words.
            at += bmp.compression == runLength8 ? written + (written & 1) : (written + 3) / 4 * 2;
            if (at > bytes.size())
                return false;
            pixel += written;
            x += written;
        }
    }
    return true;
}

// Why a BMP is refused: it ends before the pixels that Qt's reader reads from it. That reader
// takes such a BMP for a whole one: the rows it did not read hold whatever memory the process
// held, and a run cut short repeats a byte it never read.
std::optional<QString> bmpShortfall(const QByteArray &bytes)
{
    const std::optional<BmpLayout> bmp = bmpLayout(bytes);
    if (!bmp)
        return std::nullopt;
    if (bmp->compression == runLength8 || bmp->compression == runLength4) {
        if (runsAreWhole(bytes, *bmp))
            return std::nullopt;
        return QStringLiteral("the BMP picture ends early: its run-length encoded pixels go on past its %1 bytes")
            .arg(bytes.size());
    }
    const qint64 end = bmp->start + (bmp->width * bmp->bits + 31) / 32 * 4 * bmp->height;
    if (end <= bytes.size())
        return std::nullopt;
    return QStringLiteral("the BMP picture ends early: it has %1 bytes, its pixels end at byte %2")
        .arg(bytes.size())
        .arg(end);
}

// A canvas for the reader to draw on, cleared first: a reader that stops early leaves the rest
// as it found it (a run-length encoded BMP that ends or jumps ahead), which, straight from the
// allocator, is whatever memory the process held. A null image when the header does not tell
// the size and format; the readers that then make their own canvas clear it themselves.
QImage clearedCanvas(QSize size, QImage::Format format)
{
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return QImage();
    QImage canvas(size, format);
    canvas.fill(Qt::white);
    return canvas;
}

} // namespace

void ImageEx::loadNetworkImage(const QString &url, QObject *context, Completion<bool> done)
{
    _loadNetworkImage(url, context, [this, context, done = std::move(done)](Expected<bool> loaded) {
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

void ImageEx::_loadNetworkImage(const QString &url, QObject *context, Completion<bool> done)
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
        maxPictureBytes);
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
    if (const std::optional<QString> shortfall = format == "bmp" ? bmpShortfall(bytes) : std::nullopt)
        return Expected<QImage>::fail(*shortfall, unusable);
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
