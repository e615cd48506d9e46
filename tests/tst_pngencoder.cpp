/*
 * Checks the PNG encoder in two ways: by decoding its output with Qt, and by reading the chunks
 * directly to see how the rows were stored. contentsOf() collects the header fields and the
 * inflated rows, and patterned() supplies a small test picture in the wanted format. The remaining
 * tests make sure that a picture that cannot be encoded gives an error with its cause.
 */
#include "meteogramstandin.h"
#include "pngencoder.h"

#include <QtEndian>
#include <QtTest>

namespace {

constexpr int paethFilter = 4;
constexpr int colourTypeRgb = 2;
constexpr int colourTypeRgba = 6;

// What a PNG file holds, read from its chunks: the header fields and the inflated rows,
// each row led by its filter byte.
struct PngContents {
    // The fields stay zero if the data holds no header chunk, so the comparisons in the tests then
    // fail.
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = 0;
    QByteArray rows;
};

// Walks through the chunks without checking signature or checksums; those are left to the decoding
// by QImage in the tests.
PngContents contentsOf(const QByteArray &png)
{
    PngContents contents;
    QByteArray idat;
    // The first 8 bytes are the signature. A chunk is 4 bytes of length, 4 of type, the data and 4
    // of checksum, 12 bytes besides the data: the header chunk with its 13 bytes ends at 8 + 12 +
    // 13 = 33, where the next begins.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        const QByteArray data = png.mid(at + 8, length);
        if (type == "IHDR") {
            contents.width = int(qFromBigEndian<quint32>(data.constData()));
            contents.height = int(qFromBigEndian<quint32>(data.constData() + 4));
            contents.bitDepth = quint8(data[8]);
            contents.colourType = quint8(data[9]);
        } else if (type == "IDAT") {
            // The compressed stream may be split over several chunks and can be inflated only once
            // they are joined.
            idat += data;
        }
        at += 12 + qsizetype(length);
    }
    // Covers the two colour types the tests expect, at 8 bits a channel. A row is its filter byte
    // and its pixels: the 7 by 5 pattern takes 5 * (1 + 7 * 4) = 145 bytes with alpha and 5 * (1 +
    // 7 * 3) = 110 without.
    const int channels = contents.colourType == colourTypeRgba ? 4 : 3;
    // qUncompress takes a zlib stream led by the big-endian size of what it inflates to.
    const quint32 inflatedSize = quint32(contents.height * (1 + contents.width * channels));
    QByteArray prefixed(4, '\0');
    qToBigEndian(inflatedSize, prefixed.data());
    contents.rows = qUncompress(prefixed + idat);
    return contents;
}

// Every pixel different, with a gradient of alpha.
QImage patterned(QImage::Format format)
{
    // The size keeps the values within a byte: red reaches 6 * 36 = 216, green 4 * 60 = 240, blue
    // goes down to 255 - 6 * 4 * 7 = 87, and alpha runs from 40 to 220. A larger picture would
    // need other factors.
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 36, y * 60, 255 - x * y * 7, 40 + x * 30));
    }
    return image.convertToFormat(format);
}

} // namespace

class TestPngEncoder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrips_data();
    void roundTrips();
    void compressesAMeteogramWithPaethOnEveryRow();
    void failsInsteadOfAborting_data();
    void failsInsteadOfAborting();
};

void TestPngEncoder::roundTrips_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("colourType");

    QTest::newRow("opaque RGB32") << patterned(QImage::Format_RGB32) << colourTypeRgb;
    QTest::newRow("translucent ARGB32") << patterned(QImage::Format_ARGB32) << colourTypeRgba;
    QTest::newRow("premultiplied") << patterned(QImage::Format_ARGB32_Premultiplied) << colourTypeRgba;
    // Palette and grey pictures are expected as plain RGB, so the encoder has to widen them
    // instead of storing their own format.
    QTest::newRow("opaque palette") << patterned(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8)
                                    << colourTypeRgb;
    QTest::newRow("grey") << patterned(QImage::Format_Grayscale8) << colourTypeRgb;
}

void TestPngEncoder::roundTrips()
{
    QFETCH(QImage, image);
    QFETCH(int, colourType);

    const Expected<QByteArray> png = PngEncoder::encode(image);
    QVERIFY2(png.isOk(), qPrintable(png.error()));

    const PngContents contents = contentsOf(png.value());
    QCOMPARE(contents.bitDepth, 8);
    QCOMPARE(contents.colourType, colourType);
    const QImage decoded = QImage::fromData(png.value(), "PNG");
    // Brings both pictures to one format first, as the decoded one need not have the format of the
    // source.
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGBA8888), image.convertToFormat(QImage::Format_RGBA8888));
}

void TestPngEncoder::compressesAMeteogramWithPaethOnEveryRow()
{
    // Converted to RGB32 so that the encoder writes three channels, which the row size below
    // relies on.
    const QImage picture
        = MeteogramStandIn::picture(QStringLiteral("339"), QStringLiteral("241"), QStringLiteral("2026121506"))
              .convertToFormat(QImage::Format_RGB32);

    const Expected<QByteArray> png = PngEncoder::encode(picture);
    QVERIFY2(png.isOk(), qPrintable(png.error()));

    const PngContents contents = contentsOf(png.value());
    // One filter byte and three bytes a pixel; byte y * rowSize is therefore the filter of row y.
    const qsizetype rowSize = 1 + picture.width() * 3;
    QCOMPARE(contents.rows.size(), picture.height() * rowSize);
    for (int y = 0; y < picture.height(); ++y)
        QCOMPARE(int(contents.rows[y * rowSize]), paethFilter);
    // Flat colours and thin lines shrink far below the raw rows at level 6.
    QCOMPARE_LT(png.value().size(), contents.rows.size() / 8);
    QCOMPARE(QImage::fromData(png.value(), "PNG").convertToFormat(QImage::Format_RGB32), picture);
}

void TestPngEncoder::failsInsteadOfAborting_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QString>("cause");

    QTest::newRow("null picture") << QImage() << QStringLiteral("no picture");
    // libpng refuses rows wider than its one-million-pixel limit from inside png_set_IHDR.
    QTest::newRow("wider than libpng takes")
        << QImage(1'000'001, 1, QImage::Format_RGB32) << QStringLiteral("width exceeds");
}

// Reaching the checks at all shows that the process survived; the cause is looked for within the
// message, whatever its case, so that other wording around it does not matter.
void TestPngEncoder::failsInsteadOfAborting()
{
    QFETCH(QImage, image);
    QFETCH(QString, cause);

    const Expected<QByteArray> png = PngEncoder::encode(image);
    QVERIFY(!png.isOk());
    QVERIFY2(png.error().contains(cause, Qt::CaseInsensitive), qPrintable(png.error()));
}

QTEST_MAIN(TestPngEncoder)
#include "tst_pngencoder.moc"
