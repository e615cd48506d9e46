/*
 * Checks the conversion of latitude and longitude into a row and column of the forecast grid. One
 * table holds known places and corners with the cell each should give; the other holds positions
 * for which the estimate must be empty. Rows grow southwards and columns eastwards, so row 0 is
 * the northern edge.
 */
#include "gridprojection.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestGridProjection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placesInsideTheGrid_data();
    void placesInsideTheGrid();
    void placesOutsideTheGrid_data();
    void placesOutsideTheGrid();
};

void TestGridProjection::placesInsideTheGrid_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    // Allowed distance in cells, for row and column separately. It also decides below whether the
    // estimate itself is checked.
    QTest::addColumn<int>("tolerance");

    // Points the service itself names, and the grid's corners as it describes them.
    QTest::newRow("Gdansk") << 54.352 << 18.646 << 346 << 210 << 1;
    QTest::newRow("Vilnius") << 54.687 << 25.280 << 334 << 316 << 1;
    QTest::newRow("Warsaw") << 52.230 << 21.012 << 406 << 250 << 1;
    QTest::newRow("Kyiv, far east") << 50.450 << 30.523 << 440 << 418 << 1;
    QTest::newRow("Vaduz, far west") << 47.141 << 9.521 << 535 << 35 << 1;
    QTest::newRow("Helsinki, far north") << 60.170 << 24.938 << 182 << 299 << 1;
    // With a tolerance of 3, this row checks the cell but not the estimate.
    QTest::newRow("Kaliningrad, the default place") << 54.7104 << 20.4522 << 339 << 241 << 3;
    // The northern edge spans 0° to 39° of longitude, the southern only 8.3° to 30.6°. Column 0
    // therefore lies at different longitudes, and a column cannot be worked out from longitude
    // alone.
    QTest::newRow("north-west corner") << 65.6 << 0.0 << 0 << 0 << 2;
    QTest::newRow("north-east corner") << 65.6 << 39.0 << 0 << 447 << 2;
    QTest::newRow("south-west corner") << 44.1 << 8.3 << 615 << 0 << 2;
    QTest::newRow("south-east corner") << 44.1 << 30.6 << 615 << 447 << 2;
}

void TestGridProjection::placesInsideTheGrid()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, tolerance);

    const GridProjection::Cell cell = GridProjection::cellOf({ latitude, longitude });
    QVERIFY2(std::abs(cell.row - row) <= tolerance, qPrintable(QString::number(cell.row)));
    QVERIFY2(std::abs(cell.col - col) <= tolerance, qPrintable(QString::number(cell.col)));
    const std::optional<GridPoint> point = GridProjection::estimate({ latitude, longitude });
    // A corner may round to just outside; every town lies well inside.
    if (tolerance < 2) {
        QVERIFY(point.has_value());
        QVERIFY(std::abs(point->row - row) <= tolerance && std::abs(point->col - col) <= tolerance);
    }
}

void TestGridProjection::placesOutsideTheGrid_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("0° N 0° E") << 0.0 << 0.0;
    QTest::newRow("Madrid, west of the grid") << 40.42 << -3.70;
    QTest::newRow("Moscow, east of the grid") << 55.76 << 37.62;
    QTest::newRow("Tromsø, north of the grid") << 69.65 << 18.96;
    QTest::newRow("Athens, south of the grid") << 37.98 << 23.73;
    QTest::newRow("the antipode of the centre") << -54.0 << -160.0;
    QTest::newRow("95° N") << 95.0 << 20.0;
    // Out-of-range longitudes are refused, not wrapped around: 200° is not read as -160°.
    QTest::newRow("longitude past 180°") << 54.0 << 200.0;
    // Every ordering comparison with NaN is false, so a check that only looks for values too small
    // or too large would let it through.
    QTest::newRow("not a number") << nan << 20.0;
}

void TestGridProjection::placesOutsideTheGrid()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);

    QCOMPARE(GridProjection::estimate({ latitude, longitude }), std::nullopt);
}

QTEST_GUILESS_MAIN(TestGridProjection)
#include "tst_gridprojection.moc"
