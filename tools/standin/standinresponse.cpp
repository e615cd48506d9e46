/*
 * Builds the answers that StandInConnection sends, from plain ones to those that strain a client.
 * Small answers carry their body whole; large or slow ones carry a function that makes the next
 * piece when asked. Such a function keeps its progress in its own captures, so a copy of a
 * response made before sending starts from the same point. Whether a Content-Length is among the
 * headers settles whether the pieces go out chunked. misbehaving() maps each kind to one of the
 * other factories.
 */
#include "standinresponse.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

namespace {

constexpr qint64 pieceSize = 64 * 1024;
constexpr qint64 mebibyte = 1024 * 1024;

// One MiB of zeros as raw deflate, ended by a full flush. At a full flush the compressor
// forgets all it has seen, so a fresh stream starts with exactly these bytes and they may
// follow each other any number of times within one stream.
QByteArray deflatedZeroMebibyte()
{
    z_stream stream {};
    // Negative window bits give raw deflate without zlib's own header and trailer, since
    // gzipBomb() writes the gzip ones itself.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
    QByteArray zeros(mebibyte, '\0');
    // The bound is for a stream finished in one call; the 16 spare bytes leave room for the marker
    // that a flush adds.
    QByteArray out(qsizetype(deflateBound(&stream, mebibyte)) + 16, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(zeros.data());
    stream.avail_in = uInt(zeros.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // The flush also ends on a whole byte and leaves the stream unfinished, so segments can be
    // joined as plain bytes.
    deflate(&stream, Z_FULL_FLUSH);
    // avail_out is the room left over, so this trims the buffer to what was written.
    out.resize(out.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    return out;
}

// The gzip trailer is little-endian whatever the host's byte order.
QByteArray littleEndian(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

StandInResponse StandInResponse::ok(const QByteArray &contentType, const QByteArray &body)
{
    StandInResponse response;
    response.headers = { { "Content-Type", contentType } };
    response.body = body;
    return response;
}

StandInResponse StandInResponse::status(int code)
{
    StandInResponse response;
    response.statusCode = code;
    response.headers = { { "Content-Type", "text/plain" } };
    return response;
}

// The location is sent as given, so it may be relative or have any scheme.
StandInResponse StandInResponse::redirect(const QByteArray &location, int code)
{
    StandInResponse response = status(code);
    response.headers.append({ "Location", location });
    return response;
}

StandInResponse StandInResponse::silent()
{
    StandInResponse response;
    response.hang = true;
    return response;
}

StandInResponse StandInResponse::streamed(const QByteArray &contentType, qint64 size, bool chunked)
{
    StandInResponse response = ok(contentType, {});
    // Without this header the connection sends the pieces chunked.
    if (!chunked)
        response.headers.append({ "Content-Length", QByteArray::number(size) });
    // A size of 150000 gives pieces of 65536, 65536 and 18928 bytes, then an empty one that ends
    // the body. Full pieces share the filler's data and copy nothing.
    response.pieces = [left = size, filler = QByteArray(pieceSize, 'x')]() mutable {
        const qint64 count = qMin(left, pieceSize);
        left -= count;
        return count == pieceSize ? filler : filler.first(count);
    };
    return response;
}

StandInResponse StandInResponse::endless(const QByteArray &contentType)
{
    StandInResponse response = ok(contentType, {});
    // No piece is ever empty, so sending stops only when the peer goes.
    response.pieces = [filler = QByteArray(pieceSize, 'x')] { return filler; };
    return response;
}

StandInResponse StandInResponse::drip(const QByteArray &contentType, const QByteArray &body, int intervalMs)
{
    StandInResponse response = ok(contentType, {});
    response.headers.append({ "Content-Length", QByteArray::number(body.size()) });
    // Past the last byte mid() gives an empty array, which ends the answer. At the default pace
    // 1024 bytes take 1024 seconds, about 17 minutes.
    response.pieces = [body, sent = qsizetype(0)]() mutable { return body.mid(sent++, 1); };
    response.pieceIntervalMs = intervalMs;
    return response;
}

// Compresses one MiB once and repeats it, so memory use does not grow with inflatedSize. The whole
// is one gzip member: header, segments, final block, trailer.
StandInResponse StandInResponse::gzipBomb(const QByteArray &contentType, qint64 inflatedSize)
{
    // Rounds up: 1 byte becomes 1 MiB, and the default 4 GiB is 4096 segments.
    const qint64 mebibytes = (inflatedSize + mebibyte - 1) / mebibyte;
    const QByteArray segment = deflatedZeroMebibyte();
    // The gzip trailer: CRC-32 and length (modulo 2^32) of everything inflated.
    const QByteArray zeros(mebibyte, '\0');
    const uLong segmentCrc = crc32(0, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(zeros.size()));
    uLong crc = 0;
    // Joins the checksums by length alone, without running over the zeros again. The start value 0
    // is the CRC of no data.
    for (qint64 i = 0; i < mebibytes; ++i)
        crc = crc32_combine(crc, segmentCrc, mebibyte);
    // Member header (deflate, no name, no time, best compression, Unix), then the segments, then
    // an empty final block and the trailer.
    const QByteArray header("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    // The lengths are passed explicitly because these literals hold zero bytes. For 4096 segments
    // the inflated length is exactly 2^32, so the length field reads 0.
    const QByteArray tail = QByteArray("\x03\x00", 2) + littleEndian(quint32(crc))
        + littleEndian(quint32(quint64(mebibytes * mebibyte) & 0xffffffffU));

    StandInResponse response = ok(contentType, {});
    response.headers.append({ "Content-Encoding", QByteArray("gzip") });
    // This counts the compressed bytes on the wire, not the inflated size.
    response.headers.append(
        { "Content-Length", QByteArray::number(header.size() + mebibytes * segment.size() + tail.size()) });
    // At least one, as a count of zero would make an empty piece and end the body early.
    const qint64 segmentsPerPiece = qMax<qint64>(1, pieceSize / segment.size());
    response.pieces = [header, segment, tail, segmentsPerPiece, left = mebibytes, stage = 0]() mutable {
        // Stage 0 gives the header. Stage 1 lasts while segments are left and then gives the tail;
        // after that each call gives an empty piece.
        if (stage == 0) {
            ++stage;
            return header;
        }
        if (left > 0) {
            const qint64 count = qMin(left, segmentsPerPiece);
            left -= count;
            return segment.repeated(count);
        }
        return stage++ == 1 ? tail : QByteArray();
    };
    return response;
}

StandInResponse StandInResponse::hugePicture(int side)
{
    // One bit per pixel keeps this image near 4 MB at 5700 x 5700, while a client that decodes it
    // to 32-bit pixels needs about 130 MB.
    QImage image(side, side, QImage::Format_Mono);
    image.setColorTable({ qRgb(0xff, 0xff, 0xff), qRgb(0, 0, 0) });
    // A new QImage holds uninitialised pixels; index 0 makes them all white, which compresses to
    // very little.
    image.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ok("image/png", png);
}

// Kinds that go through silent(), hugePicture(), redirect() or status() do not use contentType.
StandInResponse StandInResponse::misbehaving(Misbehaviour kind, const QByteArray &contentType)
{
    switch (kind) {
    case Misbehaviour::Silent:
        return silent();
    case Misbehaviour::EndlessBody:
        return endless(contentType);
    case Misbehaviour::HugeBody:
        return streamed(contentType, 300'000'000);
    case Misbehaviour::GzipBomb:
        return gzipBomb(contentType);
    case Misbehaviour::HugePicture:
        return hugePicture();
    case Misbehaviour::SlowDrip:
        return drip(contentType, QByteArray(1024, 'x'));
    case Misbehaviour::RedirectToFile:
        return redirect("file:///etc/passwd");
    case Misbehaviour::RedirectToData:
        return redirect("data:text/plain,hello");
    case Misbehaviour::NotFound:
        return status(404);
    case Misbehaviour::OkInsteadOfRedirect:
        return ok(contentType, "<html><body>Not moved</body></html>\n");
    }
    // Each kind above returns, so a new one needs its own case before it is used.
    Q_UNREACHABLE();
}
