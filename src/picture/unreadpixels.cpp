#include "unreadpixels.h"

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

// Qt's GIF reader fills the screen around a first frame that does not cover it with the
// background or transparent colour, looked up in that frame's own palette before it reads it.
std::optional<QString> gifUnreadBackground(const QByteArray &bytes)
{
    constexpr qsizetype screenDescriptorEnd = 13;
    if (bytes.size() < screenDescriptorEnd)
        return std::nullopt;
    const auto byteAt = [&bytes](qsizetype offset) { return quint8(bytes[offset]); };
    const int screenWidth = qFromLittleEndian<quint16>(bytes.constData() + 6);
    const int screenHeight = qFromLittleEndian<quint16>(bytes.constData() + 8);
    const bool screenPalette = byteAt(10) & 0x80;
    qsizetype at = screenDescriptorEnd + (screenPalette ? 3 * (2 << (byteAt(10) & 7)) : 0);
    bool transparency = false;
    // Extensions, each a label and blocks that each start with their length, up to the first frame.
    while (at < bytes.size() && byteAt(at) == '!') {
        transparency = transparency || (at + 1 < bytes.size() && byteAt(at + 1) == 0xf9);
        at += 2;
        while (at < bytes.size() && byteAt(at) != 0)
            at += 1 + byteAt(at);
        ++at;
    }
    constexpr qsizetype frameDescriptorSize = 10;
    if (at + frameDescriptorSize > bytes.size() || byteAt(at) != ',')
        return std::nullopt;
    const auto wordAt
        = [&bytes, at](qsizetype offset) { return qFromLittleEndian<quint16>(bytes.constData() + at + offset); };
    const bool framePalette = byteAt(at + 9) & 0x80;
    const bool covers = wordAt(1) == 0 && wordAt(3) == 0 && wordAt(5) >= screenWidth && wordAt(7) >= screenHeight;
    if (!framePalette || covers || !(screenPalette || transparency))
        return std::nullopt;
    return QStringLiteral("the GIF picture's first frame, with a palette of its own, leaves part of its screen "
                          "to a colour that is never read");
}

} // namespace

std::optional<QString> UnreadPixels::refusal(const QByteArray &format, const QByteArray &bytes)
{
    if (format == "bmp")
        return bmpShortfall(bytes);
    if (format == "gif")
        return gifUnreadBackground(bytes);
    return std::nullopt;
}
