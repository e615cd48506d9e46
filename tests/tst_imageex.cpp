#include "displayimage.h"
#include "displayimageprovider.h"
#include "imageex.h"
#include "testfiles.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>
#include <QtTest>

#include <cstdlib>
#include <optional>

#include <zlib.h>

namespace {

// Two flat halves: colours that survive lossy codecs, and a left-right order a flip would break.
QImage halves(QSize size, QColor left, QColor right)
{
    QImage image(size, QImage::Format_RGB32);
    // The right colour goes everywhere first, then the left half is painted over it. With an odd
    // width the middle column stays with the right half.
    image.fill(right);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixelColor(x, y, left);
    }
    return image;
}

// Every pixel different, so a picture cut at the wrong place cannot pass for the right one.
QImage numbered(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // Red and green hold the low bytes of x and y, blue their higher bits: (300, 600) gives
        // 44, 88 and 16 + 128 = 144. Colours stay unique up to 1024x1024; beyond that the blue
        // sums overlap or overflow.
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x >> 8) * 16 + (y >> 8) * 64));
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // qFatal ends the whole run, so a missing image plugin shows up here and not as a puzzling
    // decode failure later.
    if (!writer.write(image))
        qFatal("cannot write the %s fixture: %s", format, qPrintable(writer.errorString()));
    return buffer.data();
}

// Qt writes no GIF, so here is one by hand: 2x1 pixels, red then blue, from a four-colour
// palette; one image whose LZW data (minimum code size 2) holds the codes clear, 0, 1, end.
const QByteArray gifRedBlue = QByteArray::fromHex("47494638396102000100910000"
                                                  "ff00000000ff000000000000"
                                                  "2c0000000002000100000202440a003b");

// One 2x1 frame, red then blue, on a screen of the given width: the four-colour palette of the
// GIF above on the screen, on the frame or on both, the frame after a control extension that
// makes the palette's last colour transparent or not.
QByteArray gifFrame(int screenWidth, bool screenPalette, bool framePalette, bool control)
{
    const QByteArray palette = QByteArray::fromHex("ff00000000ff000000000000");
    QByteArray gif = "GIF89a";
    gif += char(screenWidth) + QByteArray::fromHex("000100") + char(screenPalette ? 0x91 : 0) + QByteArray(2, '\0');
    if (screenPalette)
        gif += palette;
    if (control)
        gif += QByteArray::fromHex("21f90401000003"
                                   "00");
    gif += QByteArray::fromHex("2c0000000002000100") + char(framePalette ? 0x81 : 0);
    if (framePalette)
        gif += palette;
    return gif + QByteArray::fromHex("0202440a003b");
}

// Why a picture of this size is refused.
QString refusalOf(QSize size)
{
    return QStringLiteral("the picture is %1x%2 pixels, larger than the 2160x4000 of any chart")
        .arg(size.width())
        .arg(size.height());
}

// A real PNG whose header claims 100000x100000 pixels: 40 GB once decoded.
QByteArray decompressionBomb(const QImage &image, QSize claimed = { 100'000, 100'000 })
{
    // A PNG starts with 8 signature bytes and the 4-byte length of IHDR, which puts the chunk type
    // at 12, the width at 16, the height at 20 and, after 13 data bytes, the CRC at 29.
    QByteArray png = encoded(image, "png");
    constexpr int ihdrType = 12;
    constexpr int ihdrCrc = ihdrType + 4 + 13;
    qToBigEndian<quint32>(quint32(claimed.width()), png.data() + ihdrType + 4);
    qToBigEndian<quint32>(quint32(claimed.height()), png.data() + ihdrType + 8);
    // The CRC covers type and data but not the length. It has to be computed after both sizes are
    // written; with a stale one the header could be rejected as damaged before its size mattered.
    const auto crc = crc32(0, reinterpret_cast<const Bytef *>(png.constData() + ihdrType), 4 + 13);
    qToBigEndian<quint32>(quint32(crc), png.data() + ihdrCrc);
    return png;
}

// Signature, header and zlib stream header intact; the compressed rows turned into noise.
QByteArray withCorruptRows(QByteArray png)
{
    // The data begins after the four type letters, and its first two bytes are the zlib header.
    // The 16 bytes spared at the end are the chunk's CRC and the 12-byte IEND chunk, which holds
    // for a picture small enough to fit one IDAT chunk.
    const qsizetype idat = png.indexOf("IDAT") + 4;
    for (qsizetype i = idat + 2; i < png.size() - 16; ++i)
        png[i] = char(~png[i]);
    return png;
}

// A BMP with a 40-byte header: the masks or palette that follow it, then the rows as stored, the
// bottom one first (the top one first when the height is negative).
QByteArray bmpFile(QSize size, int bits, int compression, const QByteArray &tables, const QByteArray &rows)
{
    QByteArray header(54, '\0');
    header[0] = 'B';
    header[1] = 'M';
    qToLittleEndian<quint32>(quint32(header.size() + tables.size() + rows.size()), header.data() + 2);
    qToLittleEndian<quint32>(quint32(header.size() + tables.size()), header.data() + 10);
    qToLittleEndian<quint32>(40, header.data() + 14);
    qToLittleEndian<qint32>(size.width(), header.data() + 18);
    qToLittleEndian<qint32>(size.height(), header.data() + 22);
    qToLittleEndian<quint16>(1, header.data() + 26);
    qToLittleEndian<quint16>(quint16(bits), header.data() + 28);
    qToLittleEndian<quint32>(quint32(compression), header.data() + 30);
    qToLittleEndian<quint32>(quint32(rows.size()), header.data() + 34);
    qToLittleEndian<quint32>(bits <= 8 ? quint32(tables.size() / 4) : 0, header.data() + 46);
    return header + tables + rows;
}

QByteArray withInt32At(QByteArray bytes, qsizetype offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + offset);
    return bytes;
}

// Rows of colours given top row first, as a picture shows them.
QImage rowsOf(QSize size, const QList<QRgb> &colours)
{
    QImage image(size, QImage::Format_RGB32);
    for (int i = 0; i < colours.size(); ++i)
        image.setPixel(i % size.width(), i / size.width(), colours[i]);
    return image;
}

// Why a BMP that ends before its last row is refused.
QString endsEarly(qsizetype size, qsizetype end)
{
    return QStringLiteral("the BMP picture ends early: it has %1 bytes, its pixels end at byte %2").arg(size).arg(end);
}

// Leaves memory of a picture's size holding noise where the allocator is likely to hand out the
// next picture's pixels, so that a pixel the decoder does not write shows noise, not the zeros
// of fresh memory.
void leaveNoise(qsizetype bytes)
{
    auto *block = static_cast<volatile unsigned char *>(std::malloc(size_t(bytes)));
    QVERIFY(block);
    for (qsizetype i = 0; i < bytes; ++i)
        block[i] = 0xa5;
    std::free(const_cast<unsigned char *>(block));
}

// A decoded picture refused as Unusable for this reason, or, without one, showing these pixels.
void verifyDecoded(const Expected<QImage> &decoded, const QString &refusal, const QImage &shown)
{
    if (!refusal.isEmpty()) {
        QVERIFY(!decoded.isOk());
        QCOMPARE(decoded.error(), refusal);
        QCOMPARE(decoded.fault().kind, Fault::Kind::Unusable);
        return;
    }
    QVERIFY2(decoded.isOk(), qPrintable(decoded.error()));
    QCOMPARE(decoded.value().convertToFormat(QImage::Format_RGB32), shown);
}

// The held picture as its PNG shows it; null when the holder has none.
QImage pictureOf(const ImageEx &holder)
{
    // An error from the holder and bytes that do not decode both end as a null image, so a caller
    // cannot tell them apart.
    const Expected<QByteArray> png = holder.bufferAsPng();
    return png.isOk() ? QImage::fromData(png.value(), "PNG") : QImage();
}

// Both null, or the same size and both halves of the same colour give or take what a lossy codec changes.
bool looksLike(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size() || actual.isNull() != expected.isNull())
        return false;
    if (expected.isNull())
        return true;
    // One sample from the middle of each half keeps away from the seam, where lossy codecs blend
    // colours: a 30x20 picture is read at x 7 and 22, y 10. For the 2x1 GIF the samples are
    // exactly its two pixels.
    const int y = expected.height() / 2;
    for (const int x : { expected.width() / 4, expected.width() * 3 / 4 }) {
        const QColor a = actual.pixelColor(x, y);
        const QColor e = expected.pixelColor(x, y);
        if (qAbs(a.red() - e.red()) > 24 || qAbs(a.green() - e.green()) > 24 || qAbs(a.blue() - e.blue()) > 24)
            return false;
    }
    return true;
}

// The picture that a PNG of `image` holds; the test fails when it does not decode.
ImageEx decodedPng(const QImage &image)
{
    const Expected<ImageEx> decoded = ImageEx::decoded(encoded(image, "png"));
    if (!decoded.isOk())
        qFatal("the PNG fixture does not decode: %s", qPrintable(decoded.error()));
    return decoded.value();
}

const QImage next = halves({ 30, 20 }, Qt::red, Qt::blue);

} // namespace

class TestImageEx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newHolderHoldsNothing();
    void decodesByContent_data();
    void decodesByContent();
    void largePicturesAreRefusedFromTheirHeader_data();
    void largePicturesAreRefusedFromTheirHeader();
    void gifScreenLargerThanItsFrameIsMeasured_data();
    void gifScreenLargerThanItsFrameIsMeasured();
    void truncatedPicturesShowOnlyWhatWasRead_data();
    void truncatedPicturesShowOnlyWhatWasRead();
    void gifFrameWithItsOwnPaletteCoversItsScreen_data();
    void gifFrameWithItsOwnPaletteCoversItsScreen();
    void crop_data();
    void crop();
    void headerRemovedLastsUntilTheNextDecode();
    void eachImageAsPngIsASeparateImage();
    void displayImageIsFoundWhileACopyLives();
    void providerScalesDown_data();
    void providerScalesDown();
};

void TestImageEx::newHolderHoldsNothing()
{
    ImageEx holder;
    QCOMPARE(holder.width(), 0);
    QCOMPARE(holder.height(), 0);
    QVERIFY(!holder.headerRemoved());
    QVERIFY(!holder.bufferAsPng().isOk());
    QVERIFY(!holder.imageAsPng().isOk());
    // Cropping nothing is an error, and the width checked next shows that the failed attempt
    // created no picture.
    QVERIFY(!holder.imageCrop(540, 700).isOk());
    QCOMPARE(holder.width(), 0);
}

void TestImageEx::decodesByContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<QImage>("picture"); // null: no picture, and no bytes held

    const QByteArray png = encoded(next, "png");
    QTest::newRow("png") << png << true << next;
    for (const char *format : { "jpeg", "bmp", "webp", "tiff", "ico" })
        QTest::newRow(format) << encoded(next, format) << true << next;
    QTest::newRow("gif") << gifRedBlue << true << halves({ 2, 1 }, Qt::red, Qt::blue);

    // Bytes of no picture format are no picture, and no failure either.
    QTest::newRow("html page") << QByteArray("<!DOCTYPE html><html><body>busy</body></html>") << true << QImage();
    QTest::newRow("no bytes") << QByteArray() << true << QImage();

    QTest::newRow("truncated png") << png.left(60) << false << QImage();
    QTest::newRow("corrupt png rows") << withCorruptRows(png) << false << QImage();
    // Refused from the header before any pixel memory is taken.
    QTest::newRow("decompression bomb") << decompressionBomb(next) << false << QImage();
}

void TestImageEx::decodesByContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, decodes);
    QFETCH(QImage, picture);

    const Expected<ImageEx> decoded = ImageEx::decoded(bytes);
    QCOMPARE(decoded.isOk(), decodes);
    if (!decoded.isOk()) {
        QVERIFY(!decoded.error().isEmpty());
        return;
    }
    const ImageEx &holder = decoded.value();
    QCOMPARE(QSize(holder.width(), holder.height()), picture.size());
    QVERIFY(looksLike(pictureOf(holder), picture));
    QVERIFY(!holder.headerRemoved());
    // The bytes are held once, with the picture they decoded to.
    QCOMPARE(holder.heldBytes(), picture.isNull() ? QByteArray() : bytes);
}

void TestImageEx::largePicturesAreRefusedFromTheirHeader_data()
{
    QTest::addColumn<QSize>("claimed");
    QTest::addColumn<bool>("refused");
    // At four bytes a pixel this would take about 130 MB. The two rows after it exceed one limit
    // each, by a single pixel, so both sides are checked separately.
    QTest::newRow("5700x5700 in a few KB") << QSize(5700, 5700) << true;
    QTest::newRow("one column too wide") << QSize(2161, 700) << true;
    QTest::newRow("one row too high") << QSize(540, 4001) << true;
    // At the limit the header passes; these bytes then fail to decode as usual.
    QTest::newRow("largest chart") << QSize(2160, 4000) << false;
}

void TestImageEx::largePicturesAreRefusedFromTheirHeader()
{
    QFETCH(QSize, claimed);
    QFETCH(bool, refused);
    // Only the header is changed; the rows are still those of a 30x20 picture. Decoding fails in
    // either case, and the error text alone shows whether the size was the reason.
    const Expected<QImage> decoded = ImageEx::decodeByContent(decompressionBomb(next, claimed));
    QVERIFY(!decoded.isOk());
    QCOMPARE(decoded.error() == refusalOf(claimed), refused);
}

void TestImageEx::gifScreenLargerThanItsFrameIsMeasured_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("refused");
    QTest::newRow("one row too high") << QSize(2, 4001) << true;
    QTest::newRow("one column too wide") << QSize(2161, 1) << true;
    QTest::newRow("largest chart") << QSize(2, 4000) << false;
}

// A GIF's header tells the size of its first frame; the decoder draws it on the logical screen,
// which may be far larger.
void TestImageEx::gifScreenLargerThanItsFrameIsMeasured()
{
    QFETCH(QSize, screen);
    QFETCH(bool, refused);
    QByteArray gif = gifRedBlue;
    // The logical screen size follows the six bytes of signature and version, as two little-endian
    // 16-bit numbers. The frame's own descriptor is untouched and still says 2x1.
    qToLittleEndian<quint16>(quint16(screen.width()), gif.data() + 6);
    qToLittleEndian<quint16>(quint16(screen.height()), gif.data() + 8);
    const Expected<QImage> decoded = ImageEx::decodeByContent(gif);
    if (refused) {
        QVERIFY(!decoded.isOk());
        QCOMPARE(decoded.error(), refusalOf(screen));
    } else {
        QVERIFY(decoded.isOk());
        // The result has the size of the screen, 2x4000, not of the 2x1 frame drawn on it.
        QCOMPARE(decoded.value().size(), screen);
    }
}

void TestImageEx::truncatedPicturesShowOnlyWhatWasRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QImage>("shown");

    const auto whole = [](const char *name, const QByteArray &bytes, const QImage &shown) {
        QTest::newRow(name) << bytes << QString() << shown;
    };
    const auto refused = [](const char *name, const QByteArray &bytes, qsizetype end) {
        QTest::newRow(name) << bytes << endsEarly(bytes.size(), end) << QImage();
    };

    // Qt writes 24 bits a pixel: rows of 16 bytes after the 54 of the headers.
    const QImage picture = numbered({ 5, 4 });
    const QByteArray wide = encoded(picture, "bmp");
    whole("24-bit", wide, picture);
    whole("24-bit with bytes after its rows", wide + "trailer", picture);
    refused("24-bit one byte short", wide.chopped(1), wide.size());
    refused("24-bit without its rows", wide.left(55), wide.size());
    whole("24-bit stored top down", withInt32At(wide, 22, -4), picture.mirrored(false, true));
    refused("24-bit stored top down, one byte short", withInt32At(wide, 22, -4).chopped(1), wide.size());
    // Qt's reader starts the rows after the headers whatever the offset says.
    whole("24-bit whose offset points into its header", withInt32At(wide, 10, 0), picture);
    refused(
        "24-bit whose offset points into its header, one byte short", withInt32At(wide, 10, 0).chopped(1), wide.size());
    refused("24-bit whose offset lies past its end", withInt32At(wide, 10, 1000), 1000 + 4 * 16);
    const QByteArray palette = encoded(picture.convertToFormat(QImage::Format_Indexed8), "bmp");
    refused("8-bit with a palette of 20, one byte short", palette.chopped(1), palette.size());
    refused("8-bit whose offset points into its palette, one byte short", withInt32At(palette, 10, 0).chopped(1),
        palette.size());
    const QByteArray mono = encoded(picture.convertToFormat(QImage::Format_Mono), "bmp");
    refused("1-bit one byte short", mono.chopped(1), mono.size());
    refused("the fuzzer's 8x201 with 15 rows",
        readFile(QStringLiteral(METEOGRAM_TEST_DATA "/../fuzz/corpus/picture/bmp-8x201-ends-early.bmp")),
        54 + 201 * 24);

    // Bit fields: three masks between the header and the rows.
    const QByteArray masks = QByteArray::fromHex("0000ff0000ff0000ff000000");
    const QByteArray fields = bmpFile({ 2, 2 }, 32, 3, masks, QByteArray::fromHex("0000ff0000ff0000ff000000ffffff00"));
    whole("32-bit bit fields", fields, rowsOf({ 2, 2 }, { 0xff0000ff, 0xffffffff, 0xffff0000, 0xff00ff00 }));
    refused("32-bit bit fields, one byte short", fields.chopped(1), fields.size());
    refused("32-bit bit fields whose offset points into its header, one byte short",
        withInt32At(fields, 10, 0).chopped(1), fields.size());

    // Run-length encoded rows tell their length only as they are read: the reader stops at the
    // instruction that ends the picture, or at the end of its last row.
    const QByteArray greenRedBlue = QByteArray::fromHex("00ff0000"
                                                        "0000ff00"
                                                        "ff000000");
    const auto runs = [&greenRedBlue](int bits, QSize size, const char *hex) {
        return bmpFile(size, bits, bits == 8 ? 1 : 2, greenRedBlue, QByteArray::fromHex(hex));
    };
    const auto rowsRunLengthEncoded = [](const char *name, const QByteArray &bytes) {
        QTest::newRow(name) << bytes
                            << QStringLiteral("the BMP picture ends early: its run-length encoded pixels go on "
                                              "past its %1 bytes")
                                   .arg(bytes.size())
                            << QImage();
    };
    constexpr QRgb r = 0xffff0000;
    constexpr QRgb g = 0xff00ff00;
    constexpr QRgb b = 0xff0000ff;
    const QList<QRgb> red(4, r);
    const QList<QRgb> green(4, g);
    const QList<QRgb> blue(4, b);
    whole("8-bit runs", runs(8, { 4, 3 }, "04010000 04020000 04010000 0001"), rowsOf({ 4, 3 }, red + blue + red));
    whole("8-bit runs up to the end of the last row", runs(8, { 4, 3 }, "04010000 04020000 04010000"),
        rowsOf({ 4, 3 }, red + blue + red));
    // What the instructions do not reach shows as the palette's first colour.
    whole(
        "8-bit runs that end after one row", runs(8, { 4, 3 }, "04010000 0001"), rowsOf({ 4, 3 }, green + green + red));
    whole("8-bit runs stored top down that end after one row", runs(8, { 4, -3 }, "04010000 0001"),
        rowsOf({ 4, 3 }, red + green + green));
    whole("8-bit runs that jump to the top row", runs(8, { 4, 3 }, "0002 0002 04020000 0001"),
        rowsOf({ 4, 3 }, blue + green + green));
    // Absolute pixels padded to a whole word, and a run that would go past the bottom row.
    whole("8-bit absolute pixels", runs(8, { 4, 3 }, "0003 01020100 0001"),
        rowsOf({ 4, 3 }, green + green + QList<QRgb> { r, b, r, g }));
    whole("8-bit absolute pixels past the bottom row", runs(8, { 4, 3 }, "0006 01020102 0001"),
        rowsOf({ 4, 3 }, green + green + QList<QRgb> { r, b, r, b }));
    rowsRunLengthEncoded("8-bit runs without their end", runs(8, { 4, 3 }, "04010000"));
    rowsRunLengthEncoded("8-bit runs cut inside a run", runs(8, { 4, 3 }, "04010000 04"));
    rowsRunLengthEncoded("8-bit runs cut inside absolute pixels", runs(8, { 4, 3 }, "04010000 0003 0102"));
    rowsRunLengthEncoded("8-bit runs cut inside a jump", runs(8, { 4, 3 }, "0002 00"));
    whole("4-bit absolute pixels", runs(4, { 6, 2 }, "0005 12121000 0001"),
        rowsOf({ 6, 2 }, { g, g, g, g, g, g, r, b, r, b, r, g }));
    rowsRunLengthEncoded("4-bit runs cut inside absolute pixels", runs(4, { 6, 2 }, "0005 1212"));
}

// The same bytes give the same pixels, whatever the memory held: a picture whose rows end early
// is refused where its header tells its length, and elsewhere what was not read has one colour.
void TestImageEx::truncatedPicturesShowOnlyWhatWasRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    QFETCH(QImage, shown);

    QVERIFY(!bytes.isEmpty());
    leaveNoise(qAbs(qint64(shown.width()) * shown.height()) * 4);
    verifyDecoded(ImageEx::decodeByContent(bytes), refusal, shown);
}

void TestImageEx::gifFrameWithItsOwnPaletteCoversItsScreen_data()
{
    QTest::addColumn<QByteArray>("gif");
    QTest::addColumn<QImage>("shown");

    const QImage redBlue = halves({ 2, 1 }, Qt::red, Qt::blue);
    // Around a smaller first frame, Qt's reader paints the screen's background colour, or the
    // transparent one, from the frame's own palette before it has read it.
    QTest::newRow("own palette, covering its screen") << gifFrame(2, true, true, false) << redBlue;
    QTest::newRow("own palette on a wider screen with a palette") << gifFrame(3, true, true, false) << QImage();
    QTest::newRow("own palette on a wider screen, after a control extension")
        << gifFrame(3, false, true, true) << QImage();
    // Without a colour to paint, the rest of the screen stays as the reader cleared it.
    QTest::newRow("own palette on a wider screen without a palette")
        << gifFrame(3, false, true, false) << rowsOf({ 3, 1 }, { 0xffff0000, 0xff0000ff, 0xff000000 });
    QTest::newRow("the screen's palette on a wider screen")
        << gifFrame(3, true, false, false) << rowsOf({ 3, 1 }, { 0xffff0000, 0xff0000ff, 0xffff0000 });
}

void TestImageEx::gifFrameWithItsOwnPaletteCoversItsScreen()
{
    QFETCH(QByteArray, gif);
    QFETCH(QImage, shown);

    const QString neverRead = QStringLiteral(
        "the GIF picture's first frame, with a palette of its own, leaves part of its screen to a colour that is "
        "never read");
    verifyDecoded(ImageEx::decodeByContent(gif), shown.isNull() ? neverRead : QString(), shown);
}

void TestImageEx::crop_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QList<QSize>>("crops");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QRect>("kept");

    const QSize meteogram(540, 700);
    // A crop starts 120 rows down and takes at most the size asked for. Of 700 rows, 580 are left,
    // fewer than the 700 requested, so the result ends at the picture's edge.
    QTest::newRow("header band off") << meteogram << QList<QSize> { meteogram } << true << QRect(0, 120, 540, 580);
    // The band comes off again at each call, whatever was removed before: 700 - 120 - 120 = 460
    // rows.
    QTest::newRow("twice, at its own size")
        << meteogram << QList<QSize> { meteogram, { 540, 580 } } << true << QRect(0, 240, 540, 460);
    // The start is held to the last row: 120 would lie outside 100 rows, so row 99 is kept and the
    // picture never becomes empty.
    QTest::newRow("shorter than the band keeps the bottom row")
        << QSize(540, 100) << QList<QSize> { { 540, 100 } } << true << QRect(0, 99, 540, 1);
    // The requested height counts from below the band, giving rows 120 to 169.
    QTest::newRow("smaller than the picture")
        << meteogram << QList<QSize> { { 200, 50 } } << true << QRect(0, 120, 200, 50);
    QTest::newRow("larger than the picture")
        << meteogram << QList<QSize> { { 1000, 1000 } } << true << QRect(0, 120, 540, 580);
    QTest::newRow("one row") << QSize(10, 1) << QList<QSize> { { 10, 1 } } << true << QRect(0, 0, 10, 1);
    // A zero or negative side is refused and the picture stays whole, hence the full rectangle as
    // what is kept.
    QTest::newRow("no width") << meteogram << QList<QSize> { { 0, 700 } } << false << QRect(QPoint(), meteogram);
    QTest::newRow("negative height") << meteogram << QList<QSize> { { 540, -1 } } << false
                                     << QRect(QPoint(), meteogram);
}

void TestImageEx::crop()
{
    QFETCH(QSize, picture);
    QFETCH(QList<QSize>, crops);
    QFETCH(bool, succeeds);
    QFETCH(QRect, kept);

    const QImage original = numbered(picture);
    ImageEx holder = decodedPng(original);

    for (const QSize size : crops)
        QCOMPARE(holder.imageCrop(size.width(), size.height()).isOk(), succeeds);

    QCOMPARE(holder.headerRemoved(), succeeds);
    QCOMPARE(QSize(holder.width(), holder.height()), kept.size());
    QCOMPARE(pictureOf(holder).convertToFormat(QImage::Format_RGB32), original.copy(kept));
}

// A picture held on (after an answer other than 200) is a copy that keeps its crop; a new
// decode has its band.
void TestImageEx::headerRemovedLastsUntilTheNextDecode()
{
    const QImage original = numbered({ 540, 700 });
    ImageEx holder = decodedPng(original);
    QVERIFY(!holder.headerRemoved());

    QVERIFY(holder.imageCrop(540, 700).isOk());
    QVERIFY(holder.headerRemoved());

    const ImageEx heldOn = holder;
    QVERIFY(heldOn.headerRemoved());
    QCOMPARE(heldOn.height(), 580);
    // Cropped, the picture still holds the bytes as they were downloaded.
    QCOMPARE(heldOn.heldBytes(), encoded(original, "png"));

    holder = decodedPng(original);
    QVERIFY(!holder.headerRemoved());
    QCOMPARE(holder.height(), 700);
}

void TestImageEx::eachImageAsPngIsASeparateImage()
{
    const QImage original = numbered({ 64, 48 });
    const ImageEx holder = decodedPng(original);

    const Expected<DisplayImage> first = holder.imageAsPng();
    const Expected<DisplayImage> second = holder.imageAsPng();
    QVERIFY(first.isOk() && second.isOk());
    QVERIFY(!first.value().isNull());
    QCOMPARE_NE(first.value().id(), second.value().id());
    const QUrl source = DisplayImageProvider::source(first.value());
    QCOMPARE(source.scheme(), QStringLiteral("image"));
    QCOMPARE(source.host(), QString::fromLatin1(DisplayImageProvider::id));
    QCOMPARE(source.path(), QLatin1Char('/') + first.value().id());

    DisplayImageProvider provider;
    for (const DisplayImage &image : { first.value(), second.value() }) {
        QSize size;
        const QImage shown = provider.requestImage(image.id(), &size, {});
        QCOMPARE(size, original.size());
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), original);
    }
}

void TestImageEx::displayImageIsFoundWhileACopyLives()
{
    DisplayImage image = DisplayImage::fromImage(next);
    const QString id = image.id();
    std::optional<DisplayImage> copy = image;
    image = DisplayImage();
    QCOMPARE(DisplayImage::find(id).image(), next);
    // Leaving the application, the pixels go as PNG, decoding back to the same pixels.
    QCOMPARE(QImage::fromData(copy->png()).convertToFormat(next.format()), next);

    copy.reset();
    QVERIFY(DisplayImage::find(id).isNull());
    QVERIFY(DisplayImage().id().isEmpty());
    QVERIFY(DisplayImageProvider::source(DisplayImage()).isEmpty());
    DisplayImageProvider provider;
    QSize size;
    QVERIFY(provider.requestImage(id, &size, {}).isNull());
    QVERIFY(provider.requestImage(QStringLiteral("not-a-number"), &size, {}).isNull());
}

void TestImageEx::providerScalesDown_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("shown");

    // A side that is zero or negative sets no limit, and QSize() is -1x-1, so nothing is scaled.
    QTest::newRow("nothing asked") << QSize() << QSize(540, 660);
    QTest::newRow("width only") << QSize(270, 0) << QSize(270, 330);
    QTest::newRow("height only") << QSize(0, 330) << QSize(270, 330);
    // The smaller ratio decides: 270/540 is 0.5 and 1000/660 about 1.5, so both sides are halved
    // and the proportions stay.
    QTest::newRow("fits the narrower side") << QSize(270, 1000) << QSize(270, 330);
    // Both ratios are 2 here, but the scale stops at 1.
    QTest::newRow("never enlarged") << QSize(1080, 1320) << QSize(540, 660);
}

void TestImageEx::providerScalesDown()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, shown);

    const DisplayImage image = DisplayImage::fromImage(numbered({ 540, 660 }));
    DisplayImageProvider provider;
    QSize size;
    QCOMPARE(provider.requestImage(image.id(), &size, requested).size(), shown);
    QCOMPARE(size, QSize(540, 660));
}

// The class with Q_OBJECT is declared in a .cpp, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestImageEx)
#include "tst_imageex.moc"
