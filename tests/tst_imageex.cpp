#include "displayimage.h"
#include "displayimageprovider.h"
#include "imageex.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>
#include <QtTest>

#include <optional>

#include <zlib.h>

namespace {

// Two flat halves: colours that survive lossy codecs, and a left-right order a flip would break.
QImage halves(QSize size, QColor left, QColor right)
{
    QImage image(size, QImage::Format_RGB32);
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
    if (!writer.write(image))
        qFatal("cannot write the %s fixture: %s", format, qPrintable(writer.errorString()));
    return buffer.data();
}

// Qt writes no GIF, so here is one by hand: 2x1 pixels, red then blue, from a four-colour
// palette; one image whose LZW data (minimum code size 2) holds the codes clear, 0, 1, end.
const QByteArray gifRedBlue = QByteArray::fromHex("47494638396102000100910000"
                                                  "ff00000000ff000000000000"
                                                  "2c0000000002000100000202440a003b");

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
    QByteArray png = encoded(image, "png");
    constexpr int ihdrType = 12;
    constexpr int ihdrCrc = ihdrType + 4 + 13;
    qToBigEndian<quint32>(quint32(claimed.width()), png.data() + ihdrType + 4);
    qToBigEndian<quint32>(quint32(claimed.height()), png.data() + ihdrType + 8);
    const auto crc = crc32(0, reinterpret_cast<const Bytef *>(png.constData() + ihdrType), 4 + 13);
    qToBigEndian<quint32>(quint32(crc), png.data() + ihdrCrc);
    return png;
}

// Signature, header and zlib stream header intact; the compressed rows turned into noise.
QByteArray withCorruptRows(QByteArray png)
{
    const qsizetype idat = png.indexOf("IDAT") + 4;
    for (qsizetype i = idat + 2; i < png.size() - 16; ++i)
        png[i] = char(~png[i]);
    return png;
}

// The held picture as its PNG shows it; null when the holder has none.
QImage pictureOf(const ImageEx &holder)
{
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

QString idOf(const DisplayImage &image)
{
    return image.source().path().mid(1);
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
    qToLittleEndian<quint16>(quint16(screen.width()), gif.data() + 6);
    qToLittleEndian<quint16>(quint16(screen.height()), gif.data() + 8);
    const Expected<QImage> decoded = ImageEx::decodeByContent(gif);
    if (refused) {
        QVERIFY(!decoded.isOk());
        QCOMPARE(decoded.error(), refusalOf(screen));
    } else {
        QVERIFY(decoded.isOk());
        QCOMPARE(decoded.value().size(), screen);
    }
}

void TestImageEx::crop_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QList<QSize>>("crops");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QRect>("kept");

    const QSize meteogram(540, 700);
    QTest::newRow("header band off") << meteogram << QList<QSize> { meteogram } << true << QRect(0, 120, 540, 580);
    QTest::newRow("twice, at its own size")
        << meteogram << QList<QSize> { meteogram, { 540, 580 } } << true << QRect(0, 240, 540, 460);
    QTest::newRow("shorter than the band keeps the bottom row")
        << QSize(540, 100) << QList<QSize> { { 540, 100 } } << true << QRect(0, 99, 540, 1);
    QTest::newRow("smaller than the picture")
        << meteogram << QList<QSize> { { 200, 50 } } << true << QRect(0, 120, 200, 50);
    QTest::newRow("larger than the picture")
        << meteogram << QList<QSize> { { 1000, 1000 } } << true << QRect(0, 120, 540, 580);
    QTest::newRow("one row") << QSize(10, 1) << QList<QSize> { { 10, 1 } } << true << QRect(0, 0, 10, 1);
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
    QCOMPARE_NE(first.value().source(), second.value().source());
    QCOMPARE(first.value().source().scheme(), QStringLiteral("image"));
    QCOMPARE(first.value().source().host(), QString::fromLatin1(DisplayImageProvider::id));

    DisplayImageProvider provider;
    for (const DisplayImage &image : { first.value(), second.value() }) {
        QSize size;
        const QImage shown = provider.requestImage(idOf(image), &size, {});
        QCOMPARE(size, original.size());
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), original);
    }
}

void TestImageEx::displayImageIsFoundWhileACopyLives()
{
    DisplayImage image = DisplayImage::fromImage(next);
    const QString id = idOf(image);
    std::optional<DisplayImage> copy = image;
    image = DisplayImage();
    QCOMPARE(DisplayImage::find(id).image(), next);
    // Leaving the application, the pixels go as PNG, decoding back to the same pixels.
    QCOMPARE(QImage::fromData(copy->png()).convertToFormat(next.format()), next);

    copy.reset();
    QVERIFY(DisplayImage::find(id).isNull());
    QVERIFY(DisplayImage().source().isEmpty());
    DisplayImageProvider provider;
    QSize size;
    QVERIFY(provider.requestImage(id, &size, {}).isNull());
    QVERIFY(provider.requestImage(QStringLiteral("not-a-number"), &size, {}).isNull());
}

void TestImageEx::providerScalesDown_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("shown");

    QTest::newRow("nothing asked") << QSize() << QSize(540, 660);
    QTest::newRow("width only") << QSize(270, 0) << QSize(270, 330);
    QTest::newRow("height only") << QSize(0, 330) << QSize(270, 330);
    QTest::newRow("fits the narrower side") << QSize(270, 1000) << QSize(270, 330);
    QTest::newRow("never enlarged") << QSize(1080, 1320) << QSize(540, 660);
}

void TestImageEx::providerScalesDown()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, shown);

    const DisplayImage image = DisplayImage::fromImage(numbered({ 540, 660 }));
    DisplayImageProvider provider;
    QSize size;
    QCOMPARE(provider.requestImage(idOf(image), &size, requested).size(), shown);
    QCOMPARE(size, QSize(540, 660));
}

QTEST_MAIN(TestImageEx)
#include "tst_imageex.moc"
