#include "chartreader.h"
#include "digitglyph.h"
#include "digitlabelpainter.h"
#include "meteogrampainter.h"
#include "picturereading.h"
#include "scalelabels.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// The service's picture of the 14 August 2018 06 UTC run (tests/data/real/README.md).
const QString realPicture = QStringLiteral(METEOGRAM_TEST_DATA "/real/banded-2018081406-390-152-full.png");
const QString realValues = QStringLiteral(METEOGRAM_TEST_DATA "/real/banded-2018081406-390-152-values.json");
constexpr int band = 120;
constexpr int leftFrame = 62;
constexpr int rightFrame = 477;
// The cream around the panels.
constexpr QRgb paper = qRgb(255, 251, 240);

// The panels' frame rows below the band.
QRect panelRows(int top, int bottom, int bandRows)
{
    // The corner points are inclusive, so the rectangle's edges are the frame lines themselves.
    return QRect(QPoint(leftFrame, bandRows + top), QPoint(rightFrame, bandRows + bottom));
}

// Pass 0 for a picture that has been through withoutBand(); the default fits the whole picture.
// The columns and hours are those of the 540 pixel picture, 1 to 60 hours after the run.
PanelGeometry geometry(int bandRows = band)
{
    return PanelGeometry { leftFrame, rightFrame, 1, 60, panelRows(57, 135, bandRows), panelRows(144, 221, bandRows),
        panelRows(230, 308, bandRows), panelRows(317, 395, bandRows) };
}

QImage picture()
{
    QImage image(realPicture);
    // qFatal() ends the program, as the real picture is the baseline for nearly everything that
    // follows.
    if (image.isNull())
        qFatal("cannot read %s", qPrintable(realPicture));
    return image;
}

QImage withoutBand(const QImage &image)
{
    return image.copy(0, band, image.width(), image.height() - band);
}

// The grid rows of the temperature scale in the picture, below the band, top down.
const QList<int> temperatureGridRows { 60, 74, 89, 103, 118, 132 };

// Writes text on a scale's line as the service does: right-aligned, a digit's ink ending six
// columns left of the frame, its glyphs' middle rows on either side of the line, over a clean
// strip of paper.
void paintLabel(QImage &image, int row, const QString &text)
{
    // The row counts from the top of the image, band included. For the label on grid row 89 it is
    // 209, and the glyphs start at 205.
    const int top = row - 4;
    QPainter painter(&image);
    // Clears columns 30 to 61 and one row above and below the glyphs, so no ink of the old label
    // is left. The frame line at column 62 is not touched.
    painter.fillRect(QRect(QPoint(30, top - 1), QPoint(leftFrame - 1, top + DigitGlyph::height)), QColor(paper));
    // Taking off the text's advance makes texts of different length end at the same place, column
    // 58.
    DigitLabelPainter::paint(painter, leftFrame - 4 - DigitLabelPainter::advanceOf(text), top, text);
}

void paintTemperatureLabels(QImage &image, const QStringList &texts)
{
    // Text i goes on grid row i, top down, so there may be at most six texts.
    for (qsizetype i = 0; i < texts.size(); ++i)
        paintLabel(image, band + temperatureGridRows[i], texts[i]);
}

void paintOver(QImage &image, const QRect &area, const std::function<QRgb(QRgb)> &paint)
{
    // Both edges are included, as QRect's bottom() and right() are the last row and column inside
    // it. Each new colour depends on that pixel's old colour alone.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            image.setPixel(x, y, paint(image.pixel(x, y)));
    }
}

// The strip left of a panel's frame where its labels stand.
QRect labelStrip(const QRect &panel)
{
    // The six extra rows at both ends hold the labels whose line is the frame or close to it; the
    // 0 of the wind scale, for example, stands half below the panel's bottom line.
    return QRect(QPoint(30, panel.top() - 6), QPoint(leftFrame - 1, panel.bottom() + 6));
}

QRgb darkened(QRgb pixel, int percent)
{
    // Integer arithmetic rounds each channel down: at 88 percent the paper's 255, 251, 240 becomes
    // 224, 220, 211.
    return qRgb(qRed(pixel) * percent / 100, qGreen(pixel) * percent / 100, qBlue(pixel) * percent / 100);
}

// A precipitation bar in the service's green over the middle half of the hour before the given
// one, `rows` high from the bottom line; the grid's dots darken it as they darken what lies under
// them.
void paintBar(QImage &image, int hour, int rows)
{
    // Hour h lies h - 1 steps of 415 / 59 columns right of the frame, so h - 1.5 is the middle of
    // the hour before it. For hour 5 that is 62 + 3.5 * 7.034 = 86.6, and the bar covers columns
    // 85 to 88. Hour 1 would fall left of the frame.
    const double middle = leftFrame + (hour - 1.5) * (rightFrame - leftFrame) / 59.0;
    const int bottom = band + 221;
    for (int x = int(std::lround(middle - 1.5)); x <= int(std::lround(middle + 1.5)); ++x) {
        // The bottom line itself stays as it is. A bar of 15 rows fills rows 206 to 220 below the
        // band, its top on the line for 1 mm.
        for (int y = bottom - rows; y < bottom; ++y) {
            const bool dot = qGray(image.pixel(x, y)) < 60;
            image.setPixel(x, y, dot ? qRgb(3, 23, 3) : qRgb(20, 176, 20));
        }
    }
}

using Field = std::optional<double> HourReading::*;

// Ties a value's name in the test tables and messages to the member of HourReading that holds it.
struct NamedField {
    const char *name;
    Field field;
};

// The order matters: readsTheStandInsDrawings() picks these entries by index.
const QList<NamedField> fields { { "temperature", &HourReading::temperature },
    { "precipitation", &HourReading::precipitation }, { "pressure", &HourReading::pressure },
    { "wind", &HourReading::wind }, { "gusts", &HourReading::gusts } };

// The name must be one of those in fields, since the search result is used without a check for the
// end.
Field fieldNamed(const QString &name)
{
    return std::find_if(fields.begin(), fields.end(), [&name](const NamedField &f) {
        return name == QLatin1String(f.name);
    })->field;
}

int countOf(const ChartReading &reading, Field field)
{
    return int(std::count_if(reading.hours.begin(), reading.hours.end(),
        [field](const HourReading &hour) { return (hour.*field).has_value(); }));
}

const HourReading &hourOf(const ChartReading &reading, int hoursAfterRun)
{
    // Turns an hour into an index, which relies on the hours following one another without gaps:
    // with a first hour of 1, hour 40 is entry 39.
    return reading.hours.at(hoursAfterRun - reading.hours.first().hoursAfterRun);
}

// Takes the list by value because it sorts it. An even number of values gives the upper of the two
// middle ones, entry 30 of 60, and the list must not be empty.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

using PictureChange = std::function<void(QImage &)>;
// These types travel through QTest's data tables, which handle column values by their metatype.
Q_DECLARE_METATYPE(PictureChange)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(PanelGeometry)

class TestChartReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before the other slots and skips them if it fails, so they can rely on
    // m_picture and on 60 hours in m_reading.
    void initTestCase();

    void readsTheScaleLabels_data();
    void readsTheScaleLabels();
    void matchesTheIndependentMeasurement_data();
    void matchesTheIndependentMeasurement();
    void readsTheSameWithTheBandCropped();
    void readsWindGustsAndPrecipitationAsTheEyeDoes_data();
    void readsWindGustsAndPrecipitationAsTheEyeDoes();
    void leavesPrecipitationAbsentUnderMarksOfAnotherColour();
    void readsPrecipitationBars_data();
    void readsPrecipitationBars();
    void readsAWinterScaleBelowZero();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void readsTheStandInsDrawings_data();
    void readsTheStandInsDrawings();

private:
    // Stays unpainted: tests that change it take a copy first, which detaches as soon as it is
    // written to.
    QImage m_picture;
    // The reading of the unchanged picture, against which altered pictures are compared.
    ChartReading m_reading;
};

void TestChartReader::initTestCase()
{
    m_picture = picture();
    m_reading = ChartReader::read(m_picture, geometry());
    QCOMPARE(m_reading.hours.size(), 60);
    QCOMPARE(m_reading.hours.first().hoursAfterRun, 1);
    QCOMPARE(m_reading.hours.last().hoursAfterRun, 60);
}

void TestChartReader::readsTheScaleLabels_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<QStringList>("texts");

    // Texts are compared as strings from the top down, so a misread digit, a missing label or a
    // wrong order fails alike.
    QTest::newRow("temperature") << 57 << 135 << QStringList { "35", "30", "25", "20", "15", "10" };
    QTest::newRow("precipitation") << 144 << 221 << QStringList { "5", "4", "3", "2", "1", "0" };
    QTest::newRow("pressure") << 230 << 308 << QStringList { "1020", "1015", "1010", "1005" };
    QTest::newRow("wind") << 317 << 395 << QStringList { "15", "10", "5", "0" };
    // Decimal points and the digit 7, on a scale that is not linear.
    QTest::newRow("visibility") << 438 << 516 << QStringList { "15.0", "7.0", "2.0", "0.5", "0.0" };
    // The digits 6 and 8.
    QTest::newRow("cloud cover") << 525 << 603 << QStringList { "8", "6", "4", "2", "0" };
}

void TestChartReader::readsTheScaleLabels()
{
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(QStringList, texts);

    // Calls the label reader directly, so that scales for which PanelGeometry has no panel,
    // visibility and cloud cover, can be checked as well.
    const QList<ScaleLabel> labels = ScaleLabels::read(PicturePixels(m_picture), panelRows(top, bottom, band));
    QStringList read;
    for (const ScaleLabel &label : labels)
        read.append(label.text);
    QCOMPARE(read, texts);
}

void TestChartReader::matchesTheIndependentMeasurement_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("tolerance");

    // The scale has 72 rows for 25 degrees, from 35 on row 60 to 10 on row 132, so half a degree
    // is about one and a half rows.
    QTest::newRow("temperature") << "temperature"
                                 << "t" << 0.5;
    QTest::newRow("pressure") << "pressure"
                              << "p" << 1.0;
}

// Every hour the measurement gives has a value, within the tolerance. The measurement has no
// pressure at the first and last hours, whose columns are the frame's; the reader reads them from
// the curve's segments next to the frame.
void TestChartReader::matchesTheIndependentMeasurement()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QFETCH(double, tolerance);

    QFile file(realValues);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject measured = QJsonDocument::fromJson(file.readAll()).object();
    const Field field = fieldNamed(name);
    QList<double> errors;
    for (const HourReading &hour : m_reading.hours) {
        const QJsonValue expected = measured.value(QString::number(hour.hoursAfterRun)).toObject().value(key);
        // Only a JSON null is skipped. A missing hour or key gives an undefined value instead,
        // which goes on as 0.0 and fails the tolerance, as the temperatures and pressures here are
        // far from zero.
        if (expected.isNull())
            continue;
        QVERIFY2((hour.*field).has_value(),
            qPrintable(QStringLiteral("hour %1 has no %2").arg(hour.hoursAfterRun).arg(name)));
        const double error = std::abs(*(hour.*field) - expected.toDouble());
        QVERIFY2(error <= tolerance,
            qPrintable(QStringLiteral("hour %1: %2 read, %3 measured")
                           .arg(hour.hoursAfterRun)
                           .arg(*(hour.*field))
                           .arg(expected.toDouble())));
        errors.append(error);
    }
    // Guards against passing by skipping: 60 hours must have been compared for temperature, and 58
    // for pressure, which lacks the first and last.
    QCOMPARE(errors.size(), key == QLatin1String("t") ? 60 : 58);
    qInfo("%s: %lld hours, largest error %.2f, median %.2f", qPrintable(name), qlonglong(errors.size()),
        *std::max_element(errors.begin(), errors.end()), median(errors));
}

void TestChartReader::readsTheSameWithTheBandCropped()
{
    // Cropping moves the pixels up without changing them, and geometry(0) moves the panels with
    // them, so the values must match exactly and no tolerance is given.
    const ChartReading cropped = ChartReader::read(withoutBand(m_picture), geometry(0));
    QCOMPARE(cropped.hours.size(), m_reading.hours.size());
    for (qsizetype i = 0; i < cropped.hours.size(); ++i) {
        for (const NamedField &named : fields)
            QCOMPARE(cropped.hours[i].*named.field, m_reading.hours[i].*named.field);
    }
}

// Read by eye on the picture zoomed in: the wind line's row at the hour's column, the gust dash's
// row over the hour before, through the wind scale (0 on row 395, 15 on row 318 below the band).
void TestChartReader::readsWindGustsAndPrecipitationAsTheEyeDoes_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("byEye");

    // The scale has 77 rows for 15 units, so row 371 gives (395 - 371) * 15 / 77 = 4.7.
    QTest::newRow("wind at hour 1, row 371") << 1 << "wind" << 4.7;
    QTest::newRow("wind at hour 4, row 364.5") << 4 << "wind" << 5.9;
    // The dash lies between the columns of hours 1 and 2 and counts for hour 2: (395 - 341) * 15 /
    // 77 = 10.5.
    QTest::newRow("gusts at hour 2, row 341") << 2 << "gusts" << 10.5;
    QTest::newRow("gusts at hour 3, row 331") << 3 << "gusts" << 12.5;
    QTest::newRow("gusts at hour 6, row 325") << 6 << "gusts" << 13.6;
    QTest::newRow("wind at hour 40, row 386") << 40 << "wind" << 1.8;
    QTest::newRow("gusts at hour 40, row 378") << 40 << "gusts" << 3.3;
    QTest::newRow("no precipitation at hour 5") << 5 << "precipitation" << 0.0;
}

void TestChartReader::readsWindGustsAndPrecipitationAsTheEyeDoes()
{
    QFETCH(int, hour);
    QFETCH(QString, name);
    QFETCH(double, byEye);

    const std::optional<double> read = hourOf(m_reading, hour).*fieldNamed(name);
    QVERIFY(read.has_value());
    // Half a unit is about two and a half rows on the wind scale, room for the error of reading a
    // row by eye.
    QVERIFY2(std::abs(*read - byEye) <= 0.5, qPrintable(QString::number(*read)));
}

// The picture has no precipitation bar at all; small red marks stand on the bottom line in the
// middle of some hours (9–10, 10–11, 22–29 and 32–35 after the run). An hour under such a mark
// has no value, every other hour none; the first hour has no hour before it on the picture. The
// wind and gusts are read over most of the picture, and gusts never for the first hour either.
void TestChartReader::leavesPrecipitationAbsentUnderMarksOfAnotherColour()
{
    // A value belongs to the hour at the end of its interval, so the mark over 9–10 concerns hour
    // 10, and those over 22–29 concern hours 23 to 29.
    const QList<int> marked { 10, 11, 23, 24, 25, 26, 27, 28, 29, 33, 34, 35 };
    for (const HourReading &hour : m_reading.hours) {
        const bool absent = hour.hoursAfterRun == 1 || marked.contains(hour.hoursAfterRun);
        // Tests both directions: a mark must not be read as rain or as zero, and an unmarked hour
        // must not be left without a value.
        QCOMPARE(hour.precipitation.has_value(), !absent);
        if (hour.precipitation)
            QCOMPARE(*hour.precipitation, 0.0);
    }
    QVERIFY(!m_reading.hours.first().gusts);
    QVERIFY(countOf(m_reading, &HourReading::gusts) >= 50);
    QVERIFY(countOf(m_reading, &HourReading::wind) >= 55);
}

// The picture has no bar: these are painted in, 15 rows to the millimetre (0 on row 221 below the
// band, 1 on row 206).
void TestChartReader::readsPrecipitationBars_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("rows");
    QTest::addColumn<std::optional<double>>("expected");

    // The painted hours 5, 14, 20, 40 and 60 are not among the marked ones, so the clean picture
    // reads zero for each of them.
    QTest::newRow("1 mm/h, up to a grid row") << 5 << 15 << std::optional(1.0);
    // 8 / 15 is 0.53 and the next row's 1 / 15 is 0.07; the expected values are these rounded to a
    // tenth.
    QTest::newRow("half a millimetre") << 14 << 8 << std::optional(0.5);
    QTest::newRow("one row") << 20 << 1 << std::optional(0.1);
    // The bar covers columns 472 to 475, just inside the right frame at 477.
    QTest::newRow("3 mm/h at the last hour") << 60 << 45 << std::optional(3.0);
    // The top label, 5, is 75 rows above the bottom line. One row more is past the scale, and the
    // value must then be absent rather than cut down to 5.
    QTest::newRow("beyond the scale") << 40 << 76 << std::optional<double>();
}

void TestChartReader::readsPrecipitationBars()
{
    QFETCH(int, hour);
    QFETCH(int, rows);
    QFETCH(std::optional<double>, expected);

    QImage rainy = m_picture;
    paintBar(rainy, hour, rows);
    const ChartReading reading = ChartReader::read(rainy, geometry());
    for (qsizetype i = 0; i < reading.hours.size(); ++i) {
        const HourReading &read = reading.hours[i];
        // Other hours must keep their clean reading, absences included, so a bar must not leak
        // into its neighbours.
        QCOMPARE(read.precipitation, read.hoursAfterRun == hour ? expected : m_reading.hours[i].precipitation);
        QCOMPARE(read.temperature, m_reading.hours[i].temperature);
    }
}

// The same picture with its temperature labels written 30 degrees lower reads 30 degrees lower.
void TestChartReader::readsAWinterScaleBelowZero()
{
    QImage winter = m_picture;
    // The curve stays where it is and the scale alone changes, so this also tests the minus sign:
    // the line on row 89 meant 25 and now means -5.
    paintTemperatureLabels(winter, { "5", "0", "-5", "-10", "-15", "-20" });
    const ChartReading reading = ChartReader::read(winter, geometry());
    for (qsizetype i = 0; i < reading.hours.size(); ++i) {
        const std::optional<double> summer = m_reading.hours[i].temperature;
        const std::optional<double> winter = reading.hours[i].temperature;
        QVERIFY(summer && winter);
        // Subtracting 30 leaves a small binary rounding error, so the two are not compared for
        // equality.
        QVERIFY2(std::abs(*winter - (*summer - 30.0)) < 0.051, qPrintable(QString::number(*winter)));
        QCOMPARE(reading.hours[i].pressure, m_reading.hours[i].pressure);
    }
}

void TestChartReader::refusesWhatItCannotRead_data()
{
    QTest::addColumn<PictureChange>("change");
    QTest::addColumn<PanelGeometry>("panels");
    // The values that must all be absent; every value read must be the clean picture's.
    QTest::addColumn<QStringList>("absent");
    // The values that must still be read.
    QTest::addColumn<QStringList>("kept");

    const QStringList everything { "temperature", "precipitation", "pressure", "wind", "gusts" };
    const QStringList allButTemperature { "precipitation", "pressure", "wind", "gusts" };
    const QStringList allButPressure { "temperature", "precipitation", "wind", "gusts" };
    const PanelGeometry real = geometry();
    // For rows in which the geometry is wrong and the picture is left alone.
    const auto same = [](QImage &) {};
    // The inner lambda keeps its own copy of the picture, because it is called after this slot has
    // returned.
    const auto replaceWith = [](const QImage &other) { return [other](QImage &image) { image = other; }; };

    QTest::newRow("no picture") << PictureChange(replaceWith(QImage())) << real << everything << QStringList();
    QTest::newRow("1x1") << PictureChange(replaceWith(QImage(1, 1, QImage::Format_RGB32))) << real << everything
                         << QStringList();
    // Only the width is stretched, so the panels' rows still fit and the frame columns do not.
    QTest::newRow("5000 wide") << PictureChange([](QImage &image) { image = image.scaled(5000, image.height()); })
                               << real << everything << QStringList();
    QTest::newRow("630 wide, frames elsewhere")
        << PictureChange([](QImage &image) { image = image.scaled(630, image.height()); }) << real << everything
        << QStringList();
    // Columns 0 to 399 are kept, so the right frame at 477 lies outside the picture.
    QTest::newRow("narrower than the frames")
        << PictureChange([](QImage &image) { image = image.copy(0, 0, 400, 780); }) << real << everything
        << QStringList();
    // The wind panel's bottom is taken as row 515, still inside the 660 rows left, so checking the
    // picture's bounds would not be enough to refuse this.
    QTest::newRow("band cropped, rows with the band")
        << PictureChange([](QImage &image) { image = withoutBand(image); }) << real << everything << QStringList();
    QTest::newRow("band kept, rows without it") << PictureChange(same) << geometry(0) << everything << QStringList();
    // The bottom edge is past the last row, 779. One bad panel must cost its own values and leave
    // the others readable.
    PanelGeometry lowPressure = real;
    lowPressure.pressure.setBottom(800);
    QTest::newRow("pressure panel below the picture")
        << PictureChange(same) << lowPressure << QStringList { "pressure" } << allButPressure;
    PanelGeometry reversed = real;
    std::swap(reversed.firstHour, reversed.lastHour);
    QTest::newRow("hours the wrong way") << PictureChange(same) << reversed << everything << QStringList();
    // The difference between these two hours does not fit in an int, nor does the frame's right
    // column plus one, so they must be refused before such sums are made.
    const PanelGeometry absurd { 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
        std::numeric_limits<int>::max(), real.temperature, real.precipitation, real.pressure, real.wind };
    QTest::newRow("frames and hours beyond any picture")
        << PictureChange(same) << absurd << everything << QStringList();

    QTest::newRow("temperature labels painted over") << PictureChange([](QImage &image) {
        QPainter(&image).fillRect(labelStrip(geometry().temperature), QColor(paper));
    }) << real << QStringList { "temperature" } << allButTemperature;
    // Clears rows 84 to 93, where the 25 on row 89 stands. The five labels left would still
    // suggest a scale, but one with a gap must not be used.
    QTest::newRow("one temperature label painted over")
        << PictureChange([](QImage &image) { QPainter(&image).fillRect(QRect(30, band + 84, 31, 10), QColor(paper)); })
        << real << QStringList { "temperature" } << allButTemperature;
    // Between 30 and 20 the label now says 26, so the steps are 4 and 6 where the others are 5.
    QTest::newRow("temperature labels not one sequence")
        << PictureChange([](QImage &image) { paintLabel(image, band + 89, QStringLiteral("26")); }) << real
        << QStringList { "temperature" } << allButTemperature;
    QTest::newRow("temperature labels off their grid rows") << PictureChange([](QImage &image) {
        const QRect labels(QPoint(30, band + 55), QPoint(leftFrame - 1, band + 137));
        // Copied out before the strip is cleared, then drawn back three rows lower. The texts
        // still form a proper sequence; just their distance from the grid rows is wrong.
        const QImage moved = image.copy(labels);
        QPainter painter(&image);
        painter.fillRect(labels, QColor(paper));
        painter.drawImage(labels.topLeft() + QPoint(0, 3), moved);
    }) << real << QStringList { "temperature" } << allButTemperature;
    // The steps are even and the rows are right, but values on these scales have to fall from top
    // to bottom.
    QTest::newRow("temperature labels rising downwards") << PictureChange([](QImage &image) {
        paintTemperatureLabels(image, { "10", "15", "20", "25", "30", "35" });
    }) << real << QStringList { "temperature" } << allButTemperature;
    // Every reddish pixel, anti-aliased edges and all.
    QTest::newRow("temperature curve painted over") << PictureChange([](QImage &image) {
        // A pixel counts as reddish when its red exceeds the larger of green and blue by more than
        // 60. Grey grid dots have equal channels and stay.
        paintOver(image, geometry().temperature, [](QRgb pixel) {
            return qRed(pixel) - std::max(qGreen(pixel), qBlue(pixel)) > 60 ? qRgb(255, 255, 255) : pixel;
        });
    }) << real << QStringList { "temperature" } << allButTemperature;
    // The paper drops from 255 to 224 in red, and the labels must still be read with the same
    // values.
    QTest::newRow("night shading under the temperature labels") << PictureChange([](QImage &image) {
        paintOver(image, labelStrip(geometry().temperature), [](QRgb pixel) { return darkened(pixel, 88); });
    }) << real << QStringList() << everything;
    // Replaces just the light pixels, so the dark ink of the digits stays while the paper around
    // them turns greyish.
    QTest::newRow("faint logo over the pressure labels") << PictureChange([](QImage &image) {
        const QRect strip = labelStrip(geometry().pressure);
        paintOver(image, strip, [](QRgb pixel) { return qGray(pixel) > 200 ? qRgb(222, 222, 226) : pixel; });
    }) << real << QStringList() << everything;
    // At 45 percent the paper's red drops from 255 to 114, too dark to tell ink from ground.
    // Losing one label costs the whole pressure scale.
    QTest::newRow("dark shading over a pressure label") << PictureChange([](QImage &image) {
        paintOver(image, QRect(30, band + 250, 31, 10), [](QRgb pixel) { return darkened(pixel, 45); });
    }) << real << QStringList { "pressure" } << allButPressure;
    // Shrinking the area by one pixel on each side keeps the frame lines, so what goes missing is
    // the panel's content and not the panel.
    QTest::newRow("wind curve and gusts painted over") << PictureChange([](QImage &image) {
        paintOver(image, geometry().wind.adjusted(1, 1, -1, -1), [](QRgb) { return qRgb(255, 255, 255); });
    }) << real << QStringList { "wind", "gusts" } << QStringList { "temperature", "pressure", "precipitation" };
}

void TestChartReader::refusesWhatItCannotRead()
{
    QFETCH(PictureChange, change);
    QFETCH(PanelGeometry, panels);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, kept);

    QImage changed = m_picture;
    change(changed);
    const ChartReading reading = ChartReader::read(changed, panels);
    // A row that keeps no value expects the whole reading to be empty; one that keeps some must
    // not be.
    QCOMPARE(reading.isEmpty(), kept.isEmpty());
    for (const QString &name : absent)
        QVERIFY2(countOf(reading, fieldNamed(name)) == 0, qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(countOf(reading, fieldNamed(name)) > 0, qPrintable(name));
    // A refused picture may give no hours at all, and the comparison below needs an entry for each
    // hour.
    if (reading.hours.isEmpty())
        return;
    QCOMPARE(reading.hours.size(), m_reading.hours.size());
    for (qsizetype i = 0; i < reading.hours.size(); ++i) {
        for (const NamedField &named : fields) {
            const std::optional<double> value = reading.hours[i].*named.field;
            // Absent values are allowed here, as the counts above deal with them. A value that was
            // read must equal the clean one: a disturbed picture may lose values but not alter
            // them.
            if (value)
                QCOMPARE(value, m_reading.hours[i].*named.field);
        }
    }
}

// The stand-in draws its pictures on the service's geometry, its scales in the service's font:
// what it says it drew is read back, on the service's whole picture and with its band cropped, or
// left absent where the picture does not show it. Absent: the first hour's precipitation and gusts,
// which lie over the hour before the first, left of the frame; and a wind value where the line's
// anti-aliased edge crosses a grid dot at the hour's column.
void TestChartReader::readsTheStandInsDrawings_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("col");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("band");
    QTest::addColumn<bool>("belowZero"); // some of its temperatures

    struct Run {
        const char *row;
        const char *col;
        const char *stamp;
        bool belowZero;
    };
    const QList<Run> runs { { "339", "241", "2026121506", true }, { "390", "152", "2018081406", true },
        { "1", "2", "2026010100", false }, { "600", "400", "2026011918", false }, { "120", "77", "2025072212", true } };
    // Five runs at two widths, with the band and without, make 20 table rows.
    for (const Run &run : runs) {
        for (const int width : { 540, 630 }) {
            for (const bool band : { true, false }) {
                QTest::addRow("%s/%s %s, %d, %s", run.row, run.col, run.stamp, width, band ? "band" : "cropped")
                    << QString::fromLatin1(run.row) << QString::fromLatin1(run.col) << QString::fromLatin1(run.stamp)
                    << width << band << run.belowZero;
            }
        }
    }
}

void TestChartReader::readsTheStandInsDrawings()
{
    QFETCH(QString, row);
    QFETCH(QString, col);
    QFETCH(QString, stamp);
    QFETCH(int, width);
    // Hides the constant of the same name inside this slot; withoutBand() still uses the constant,
    // 120 rows.
    QFETCH(bool, band);
    QFETCH(bool, belowZero);

    const MeteogramPainter painter(row, col, stamp, width);
    QImage image = painter.paint();
    if (!band)
        image = withoutBand(image);
    // Gets the picture alone, with no geometry, so finding the panels at either width and with or
    // without the band is part of what is tested.
    const ChartReading reading = PictureReading::read(image);
    const QList<MeteogramPainter::HourValues> drawn = painter.values();
    // Entries are paired by index further down, so the sizes and then the hours have to agree
    // first.
    QCOMPARE(reading.hours.size(), drawn.size());
    for (qsizetype i = 0; i < drawn.size(); ++i)
        QCOMPARE(reading.hours[i].hoursAfterRun, drawn[i].hour);

    using Drawn = double MeteogramPainter::HourValues::*;
    struct Check {
        NamedField read;
        Drawn drawn;
        double tolerance;
        // The number of hours that may lack this value without failing the test.
        int absentAtMost;
    };
    // Precipitation and gusts may each miss one hour, the first. Wind may miss two because of the
    // grid dots, while temperature and pressure may miss none.
    const QList<Check> checks { { fields[0], &MeteogramPainter::HourValues::temperature, 0.5, 0 },
        { fields[1], &MeteogramPainter::HourValues::precipitation, 0.2, 1 },
        { fields[2], &MeteogramPainter::HourValues::pressure, 1.0, 0 },
        { fields[3], &MeteogramPainter::HourValues::wind, 1.0, 2 },
        { fields[4], &MeteogramPainter::HourValues::gusts, 1.0, 1 } };
    for (const Check &check : checks) {
        int absent = 0;
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            const std::optional<double> read = reading.hours[i].*check.read.field;
            absent += read ? 0 : 1;
            QVERIFY2(!read || std::abs(*read - drawn[i].*check.drawn) <= check.tolerance,
                qPrintable(QStringLiteral("hour %1: %2 %3 read, %4 drawn")
                               .arg(drawn[i].hour)
                               .arg(QLatin1String(check.read.name))
                               .arg(*read)
                               .arg(drawn[i].*check.drawn)));
        }
        QVERIFY2(absent <= check.absentAtMost,
            qPrintable(QStringLiteral("%1: %2 hours absent").arg(QLatin1String(check.read.name)).arg(absent)));
    }
    // Together with the limit of one absence each, this pins the missing precipitation and gusts
    // to the first hour.
    QVERIFY(!reading.hours.first().precipitation && !reading.hours.first().gusts);
    // Every temperature can be dereferenced here, because the check above fails the test if one is
    // absent.
    const auto coldest = std::min_element(reading.hours.begin(), reading.hours.end(),
        [](const HourReading &one, const HourReading &other) { return *one.temperature < *other.temperature; });
    // Makes sure that the runs listed as reaching below zero really exercise negative readings,
    // and that the others do not. A coldest value of exactly 0 counts as not below zero.
    QCOMPARE(*coldest->temperature < 0, belowZero);
}

QTEST_MAIN(TestChartReader)
#include "tst_chartreader.moc"
