#include "chartlayout.h"
#include "meteogramstandin.h"
#include "realpictures.h"

#include <QPainter>
#include <QTest>

#include <array>

namespace {

using Panel = ChartLayout::Panel;

// The service's panels, rows below its header band, at both widths.
struct PanelRows {
    Panel panel;
    // Both rows belong to the panel, since a QRect built from two corner points includes them: 57
    // to 135 is 79 rows high.
    int top;
    int bottom;
};
constexpr std::array<PanelRows, 7> servicePanels { {
    { Panel::Temperature, 57, 135 },
    { Panel::Precipitation, 144, 221 },
    { Panel::Pressure, 230, 308 },
    { Panel::Wind, 317, 395 },
    { Panel::WindDirection, 401, 431 },
    { Panel::Visibility, 438, 516 },
    { Panel::CloudCover, 525, 603 },
} };

constexpr int bandRows = 120;

QImage cropped(const QImage &picture, int top, int height)
{
    return picture.copy(0, top, picture.width(), height);
}

// The picture on a white canvas of another size, its top left corner at `at`.
QImage onCanvas(const QImage &picture, QSize size, QPoint at = {})
{
    QImage canvas(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the canvas needs filling before the smaller or shifted
    // picture goes on it.
    canvas.fill(Qt::white);
    // Whatever falls outside the canvas is clipped: moved one pixel right, the picture loses its
    // last column and column 0 stays white.
    QPainter(&canvas).drawImage(at, picture);
    return canvas;
}

QImage withRows(const QImage &picture, int top, int height, Qt::GlobalColor colour)
{
    // The copy shares its pixels with the argument until the painter opens on it and detaches it,
    // so the caller's picture keeps its rows.
    QImage result = picture;
    QPainter(&result).fillRect(QRect(0, top, picture.width(), height), colour);
    return result;
}

QImage plain(QSize size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// Where the plot and its panels lie, read from the service's own picture and the stand-in's.
class TestChartLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The seven panels at the service's rows, band on or cropped, at both widths' frame columns.
    void panelsOfTheServicePicture_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<int>("bandTop"); // the row the service's own rows start at
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("lastHour");

        const QImage real = realPicture();
        const QImage wide = realPictureAt630();
        QTest::newRow("540, band on") << real << bandRows << 62 << 477 << 60;
        // Rows 120 to 779 remain and become rows 0 to 659, hence a band top of 0.
        QTest::newRow("540, band cropped") << cropped(real, bandRows, 660) << 0 << 62 << 477 << 60;
        QTest::newRow("630, band on") << wide << bandRows << 68 << 561 << 78;
        QTest::newRow("630, band cropped") << cropped(wide, bandRows, 660) << 0 << 68 << 561 << 78;
        QTest::newRow("540, band painted black")
            << withRows(real, 0, bandRows, Qt::black) << bandRows << 62 << 477 << 60;
        // Sixty of the band's rows are left, so the temperature panel must be found at row 60 + 57
        // = 117.
        QTest::newRow("540, band half cropped") << cropped(real, 60, 720) << 60 << 62 << 477 << 60;
        QTest::newRow("540, taller, white below") << onCanvas(real, QSize(540, 1000)) << bandRows << 62 << 477 << 60;
        // Both frames move by one column while the rows stay, so a layout fixed to columns 62 and
        // 477 would fail here.
        QTest::newRow("540, a pixel to the right")
            << onCanvas(real, real.size(), QPoint(1, 0)) << bandRows << 63 << 478 << 60;
    }

    void panelsOfTheServicePicture()
    {
        QFETCH(QImage, picture);
        QFETCH(int, bandTop);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, lastHour);

        const std::optional<ChartLayout> layout = ChartLayout::find(picture);
        // QVERIFY leaves the slot when it fails, so the lines below never dereference an empty
        // optional.
        QVERIFY(layout);
        QCOMPARE(layout->leftColumn(), left);
        QCOMPARE(layout->rightColumn(), right);
        QCOMPARE(layout->firstHour(), 1);
        QCOMPARE(layout->lastHour(), lastHour);
        // The plot runs from the temperature panel's top line to the cloud cover panel's bottom
        // line, rows 177 to 723 with the band on.
        QCOMPARE(layout->top(), bandTop + 57);
        QCOMPARE(layout->bottom(), bandTop + 603);
        for (const PanelRows &rows : servicePanels) {
            const QRect expected(QPoint(left, bandTop + rows.top), QPoint(right, bandTop + rows.bottom));
            QCOMPARE(layout->panel(rows.panel), std::optional(expected));
        }
        // The half puts an hour in the middle of its pixel column. At 540 wide hour 1 is at 62.5
        // and hour 60 at 477.5, which makes 415 / 59 or about 7.03 columns an hour.
        QCOMPARE(layout->xOfHour(1), left + 0.5);
        QCOMPARE(layout->xOfHour(lastHour), right + 0.5);
    }

    // With fewer panels than the service's seven, none is named, but the axis still stands.
    void aPictureCutShort()
    {
        const QImage real = realPicture();
        // Rows 0 to 419 are kept, which cuts the wind direction panel (401 to 431) before its
        // bottom line. Four whole panels remain, so the plot must end at the wind panel's row 395.
        const std::optional<ChartLayout> layout = ChartLayout::find(cropped(real, bandRows, 420));
        QVERIFY(layout);
        QCOMPARE(layout->top(), 57);
        QCOMPARE(layout->bottom(), 395);
        QCOMPARE(layout->leftColumn(), 62);
        QCOMPARE(layout->rightColumn(), 477);
        QCOMPARE(layout->panel(Panel::Temperature), std::nullopt);
    }

    // The stand-in draws the service's rows and columns.
    void panelsOfTheStandInPicture_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::newRow("540") << 540 << 62 << 477;
        QTest::newRow("630") << 630 << 68 << 561;
    }

    void panelsOfTheStandInPicture()
    {
        QFETCH(int, width);
        QFETCH(int, left);
        QFETCH(int, right);
        const QImage picture = MeteogramStandIn::picture(
            QStringLiteral("339"), QStringLiteral("241"), QStringLiteral("2026121506"), width);
        const std::optional<ChartLayout> layout = ChartLayout::find(picture);
        QVERIFY(layout);
        for (const PanelRows &rows : servicePanels) {
            const QRect expected(QPoint(left, bandRows + rows.top), QPoint(right, bandRows + rows.bottom));
            QCOMPARE(layout->panel(rows.panel), std::optional(expected));
        }
    }

    // No frame lines at the service's columns: no layout at all.
    void refusals_data()
    {
        const QImage real = realPicture();
        QTest::addColumn<QImage>("picture");
        QTest::newRow("null") << QImage();
        QTest::newRow("white") << plain(real.size(), Qt::white);
        QTest::newRow("black") << plain(real.size(), Qt::black);
        QTest::newRow("the band alone") << cropped(real, 0, bandRows);
        // These 52 rows end at row 51 below the band, short of the temperature panel's top line at
        // 57.
        QTest::newRow("the text strip alone") << cropped(real, bandRows, 52);
        QImage unframed = real;
        for (const int column : { 62, 477 })
            QPainter(&unframed).fillRect(QRect(column, 0, 1, real.height()), Qt::white);
        QTest::newRow("frame columns whitened, the fills beside them left") << unframed;
        // The frames land on columns 66 and 481. A shift of one pixel is accepted above, one of
        // four is not.
        QTest::newRow("frame lines 4 pixels to the right") << onCanvas(real, real.size(), QPoint(4, 0));
        // The service's own 630 picture has its frames at 68 and 561, not at 62 and 477 times 630
        // / 540. The fast transformation copies pixels without blending, so the lines stay as dark
        // as they were and their place alone is wrong.
        QTest::newRow("scaled evenly to 630 wide: frames at 72 and 557")
            << real.scaledToWidth(630, Qt::FastTransformation);
        // Columns 0 to 469 are kept: the left frame is there, but column 477 does not exist.
        QTest::newRow("narrower than the right frame") << real.copy(0, 0, 470, 780);
        // Rows 150 to 549 are black across the whole width, so dark pixels at the frame columns
        // must not be enough to make a frame line.
        QTest::newRow("the frame columns dark, and beside them too")
            << withRows(plain(real.size(), Qt::white), 150, 400, Qt::black);
    }

    void refusals()
    {
        QFETCH(QImage, picture);
        QVERIFY(!ChartLayout::find(picture));
    }
};

QTEST_MAIN(TestChartLayout)
#include "tst_chartlayout.moc"
