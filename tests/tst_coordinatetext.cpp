/*
 * Checks the reading of typed coordinates into a position and the naming of a position in Russian.
 * CoordinateText::parse has three outcomes, and a group of tests covers each: a position, an error
 * saying why the coordinates name no position, or an empty optional when the text is no attempt at
 * coordinates, such as a city's name. The last group passes positions through name() and back
 * through parseName(), which must give a position for such a name and nothing for the texts the
 * other two groups refuse.
 */
#include "coordinatetext.h"

#include <QTest>

#include <cmath>

namespace {

// These texts are compared whole, so a changed wording in the parser must be changed here too,
// down to the minus sign, which is not the ASCII hyphen.
const QString unreadable = QStringLiteral("Введите широту и долготу, например 54,71 20,45");
const QString latitudeRange = QStringLiteral("Широта должна быть от −90° до 90°");
const QString longitudeRange = QStringLiteral("Долгота должна быть от −180° до 180°");
const QString sixtyOrMore = QStringLiteral("Минуты и секунды должны быть меньше 60");
const QString twoOfOneAxis = QStringLiteral("Укажите одну широту (с. ш. или ю. ш.) и одну долготу (в. д. или з. д.)");

} // namespace

class TestCoordinateText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAPosition_data();
    void readsAPosition();
    void tellsWhyCoordinatesNameNoPosition_data();
    void tellsWhyCoordinatesNameNoPosition();
    void takesANameForNoCoordinates_data();
    void takesANameForNoCoordinates();
    void namesAPositionAndReadsTheNameBack_data();
    void namesAPositionAndReadsTheNameBack();
};

void TestCoordinateText::readsAPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");

    // 42 minutes are 0.7 of a degree and 27 are 0.45, so these are 54.7 and 20.45.
    const double lat = 54 + 42 / 60.0;
    const double lon = 20 + 27 / 60.0;
    QTest::newRow("decimal points") << QStringLiteral("54.71 20.45") << 54.71 << 20.45;
    QTest::newRow("decimal commas and a semicolon") << QStringLiteral("54,71; 20,45") << 54.71 << 20.45;
    // A comma can be a decimal sign or a separator. Here the space parts the numbers, so both
    // commas are decimal; in the next row the points are decimal and the comma separates.
    QTest::newRow("decimal commas and a space") << QStringLiteral("54,71 20,45") << 54.71 << 20.45;
    QTest::newRow("a comma between") << QStringLiteral("54.71, 20.45") << 54.71 << 20.45;
    // Of three commas, the middle one separates and the outer two are decimal.
    QTest::newRow("commas for both") << QStringLiteral("54,71,20,45") << 54.71 << 20.45;
    QTest::newRow("whole degrees") << QStringLiteral("54 20") << 54.0 << 20.0;
    // A number may end in its decimal sign, so text still being typed is already read as a
    // position.
    QTest::newRow("decimals still to come") << QStringLiteral("54. 20.") << 54.0 << 20.0;
    QTest::newRow("signs") << QStringLiteral("-54.71 +20.45") << -54.71 << 20.45;
    // The minus sign and the en dash both count as a minus, and a space may follow either.
    QTest::newRow("a minus sign and a space") << QStringLiteral("− 54.71 – 20.45") << -54.71 << -20.45;
    // Both limits belong to their ranges.
    QTest::newRow("the limits") << QStringLiteral("-90 180") << -90.0 << 180.0;
    QTest::newRow("degrees and minutes") << QStringLiteral("54°42′N 20°27′E") << lat << lon;
    QTest::newRow("ASCII minutes and a comma") << QStringLiteral("54°42'N, 20°27'E") << lat << lon;
    QTest::newRow("spaced out") << QStringLiteral("54° 42′ N 20° 27′ E") << lat << lon;
    // 42/60 + 36/3600 = 0.7 + 0.01 = 0.71, and 27/60 + 18/3600 = 0.45 + 0.005 = 0.455.
    QTest::newRow("seconds") << QStringLiteral("54°42′36″N 20°27′18″E") << 54.71 << 20.455;
    QTest::newRow("ASCII seconds") << QStringLiteral("54°42'36\"N 20°27'18\"E") << 54.71 << 20.455;
    QTest::newRow("seconds as two apostrophes") << QStringLiteral("54°42'36''N 20°27'18''E") << 54.71 << 20.455;
    // The last unit given may have decimals: 42.6/60 = 0.71.
    QTest::newRow("decimal minutes") << QStringLiteral("54°42.6′N 20°27.0′E") << 54.71 << lon;
    QTest::newRow("degrees only") << QStringLiteral("54.71°N 20.45°E") << 54.71 << 20.45;
    QTest::newRow("lower case") << QStringLiteral("54.71n 20.45e") << 54.71 << 20.45;
    // South and west negate the whole sum, minutes included: -(33 + 52/60), not -33 + 52/60.
    QTest::newRow("south and west") << QStringLiteral("33°52′S 58°23′W") << -(33 + 52 / 60.0) << -(58 + 23 / 60.0);
    QTest::newRow("longitude first") << QStringLiteral("20°27′E 54°42′N") << lat << lon;
    QTest::newRow("hemispheres first") << QStringLiteral("N54.71 E20.45") << 54.71 << 20.45;
    // E makes the first number the longitude, which leaves the latitude for the unmarked one.
    // Without any hemisphere, latitude comes first.
    QTest::newRow("one hemisphere") << QStringLiteral("20.45 E 54.71") << 54.71 << 20.45;
    QTest::newRow("Russian") << QStringLiteral("54,71° с. ш. 20,45° в. д.") << 54.71 << 20.45;
    QTest::newRow("Russian, no spaces") << QStringLiteral("54°42′ с.ш. 20°27′ в.д.") << lat << lon;
    QTest::newRow("Russian, no points") << QStringLiteral("54,71 сш 20,45 вд") << 54.71 << 20.45;
    QTest::newRow("Russian, upper case") << QStringLiteral("54,71 С. Ш. 20,45 В. Д.") << 54.71 << 20.45;
    QTest::newRow("Russian south and west") << QStringLiteral("34,6° ю. ш. 58,38° з. д.") << -34.6 << -58.38;
    QTest::newRow("Russian, longitude first") << QStringLiteral("20,45° в. д. 54,71° с. ш.") << 54.71 << 20.45;
    QTest::newRow("no-break spaces") << QStringLiteral("54,71°\u00a0с.\u00a0ш. 20,45°\u00a0в.\u00a0д.") << 54.71
                                     << 20.45;
}

void TestCoordinateText::readsAPosition()
{
    QFETCH(QString, text);
    QFETCH(double, latitude);
    QFETCH(double, longitude);

    const std::optional<Expected<GeoPosition>> parsed = CoordinateText::parse(text);
    QVERIFY(parsed.has_value());
    QVERIFY2(parsed->isOk(), qPrintable(parsed->error()));
    // Minutes and seconds are summed in floating point, so an exact comparison could fail on the
    // last bits.
    QVERIFY2(
        std::abs(parsed->value().latitude - latitude) < 1e-9, qPrintable(QString::number(parsed->value().latitude)));
    QVERIFY2(
        std::abs(parsed->value().longitude - longitude) < 1e-9, qPrintable(QString::number(parsed->value().longitude)));
}

void TestCoordinateText::tellsWhyCoordinatesNameNoPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("95° N") << QStringLiteral("95° N 20° E") << latitudeRange;
    // With no hemisphere given, the first number is held to the latitude's range, even though 95
    // would do as a longitude.
    QTest::newRow("plain 95") << QStringLiteral("95 20") << latitudeRange;
    QTest::newRow("95° ю. ш.") << QStringLiteral("95° ю. ш. 20° в. д.") << latitudeRange;
    QTest::newRow("longitude 200") << QStringLiteral("54 200") << longitudeRange;
    // A 1 with 60 zeros must still be read as a number and fail on its range, not as unreadable
    // text.
    QTest::newRow("a huge number") << QStringLiteral("54 1") + QString(60, u'0') << longitudeRange;
    QTest::newRow("60 minutes") << QStringLiteral("54°60′N 20°27′E") << sixtyOrMore;
    QTest::newRow("75 seconds") << QStringLiteral("54°42′75″N 20°27′E") << sixtyOrMore;
    QTest::newRow("two latitudes") << QStringLiteral("54°N 20°S") << twoOfOneAxis;
    QTest::newRow("two longitudes in Russian") << QStringLiteral("54° в. д. 20° з. д.") << twoOfOneAxis;
    QTest::newRow("one number") << QStringLiteral("54.71") << unreadable;
    QTest::newRow("a sign alone") << QStringLiteral("-") << unreadable;
    QTest::newRow("three numbers") << QStringLiteral("54.71 20.45 3") << unreadable;
    QTest::newRow("a word after") << QStringLiteral("54.71 20.45 Калининград") << unreadable;
    // A sign and a hemisphere together are refused, since -54 S could mean either side of the
    // equator.
    QTest::newRow("a sign and a hemisphere") << QStringLiteral("-54 S 20 E") << unreadable;
    // Only the smallest unit given may have decimals, so 54.5° can't be followed by minutes, nor
    // 30.5′ by seconds in the next row.
    QTest::newRow("decimal degrees and minutes") << QStringLiteral("54.5°30′N 20°E") << unreadable;
    QTest::newRow("decimal minutes and seconds") << QStringLiteral("54°30.5′10″N 20°E") << unreadable;
    QTest::newRow("minutes without degrees") << QStringLiteral("54 42′ 20 27′") << unreadable;
    // Each pair mixes the two axes: north or east with the other axis' second letter.
    QTest::newRow("a Russian hemisphere of the wrong axis") << QStringLiteral("54 с. д. 20 в. ш.") << unreadable;
    QTest::newRow("two decimal signs") << QStringLiteral("54.7.1 20") << unreadable;
}

void TestCoordinateText::tellsWhyCoordinatesNameNoPosition()
{
    QFETCH(QString, text);
    QFETCH(QString, error);

    const std::optional<Expected<GeoPosition>> parsed = CoordinateText::parse(text);
    QVERIFY(parsed.has_value());
    QVERIFY(!parsed->isOk());
    QCOMPARE(parsed->error(), error);
    // Text that parse() recognises but refuses must not pass as a position's name either.
    QCOMPARE(CoordinateText::parseName(text), std::nullopt);
}

void TestCoordinateText::takesANameForNoCoordinates_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("a Russian name") << QStringLiteral("Калининград");
    QTest::newRow("a Latin name") << QStringLiteral("Gdańsk");
    QTest::newRow("a name beginning with N") << QStringLiteral("Nowy Sącz");
    // A lone letter is taken for the start of a name, whereas a lone sign, in the table above,
    // counts as unreadable coordinates.
    QTest::newRow("a hemisphere alone") << QStringLiteral("N");
    // Latin hemisphere letters may come before their number, as in N54.71, but the Russian ones
    // are read only after it.
    QTest::newRow("a Russian hemisphere first") << QStringLiteral("с. ш. 54 в. д. 20");
    QTest::newRow("a degree sign") << QStringLiteral("° 54");
    // QChar::isDigit() is true for these digits, so recognising numbers by that alone would fail
    // this row.
    QTest::newRow("digits of another script") << QStringLiteral("٥٤ ٢٠");
}

void TestCoordinateText::takesANameForNoCoordinates()
{
    QFETCH(QString, text);

    QCOMPARE(CoordinateText::parse(text).has_value(), false);
    QCOMPARE(CoordinateText::parseName(text), std::nullopt);
}

void TestCoordinateText::namesAPositionAndReadsTheNameBack_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("name");

    QTest::newRow("north-east") << 54.71 << 20.45 << QStringLiteral("54,71° с. ш. 20,45° в. д.");
    QTest::newRow("hundredths rounded") << 54.7104 << 20.4522 << QStringLiteral("54,71° с. ш. 20,45° в. д.");
    QTest::newRow("rounded up") << 52.2297 << 21.0122 << QStringLiteral("52,23° с. ш. 21,01° в. д.");
    QTest::newRow("south-west") << -34.6037 << -58.3816 << QStringLiteral("34,60° ю. ш. 58,38° з. д.");
    // The hemisphere is chosen after rounding: -0.001 becomes 0,00 and is named north, so no name
    // says zero degrees south or west.
    QTest::newRow("a hair south of the equator") << -0.001 << -0.004 << QStringLiteral("0,00° с. ш. 0,00° в. д.");
    QTest::newRow("the limits") << -90.0 << 180.0 << QStringLiteral("90,00° ю. ш. 180,00° в. д.");
}

void TestCoordinateText::namesAPositionAndReadsTheNameBack()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, name);

    QCOMPARE(CoordinateText::name({ latitude, longitude }), name);
    const std::optional<GeoPosition> read = CoordinateText::parseName(name);
    QVERIFY(read.has_value());
    // Two decimals move a value by at most half a hundredth, 0.005: 52.2297 comes back as 52.23,
    // off by 0.0003. The extra 1e-9 allows for floating-point error.
    QVERIFY(std::abs(read->latitude - latitude) <= 0.005 + 1e-9);
    QVERIFY(std::abs(read->longitude - longitude) <= 0.005 + 1e-9);
    // Naming the position read back gives the same text, so repeated saving and reading by name
    // would not drift.
    QCOMPARE(CoordinateText::name(*read), name);
}

QTEST_GUILESS_MAIN(TestCoordinateText)
#include "tst_coordinatetext.moc"
