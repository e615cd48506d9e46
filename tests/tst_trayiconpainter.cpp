/*
 * Checks the tray icon's painter by looking at finished pixels, with no reference pictures. An
 * icon painted for an empty temperature serves as the baseline: one with a temperature must differ
 * from it, yet match it in the top quarter. The table test runs over each listed size, and the
 * remaining tests cover neighbouring temperatures and the list that paintAll returns.
 */
#include "trayiconpainter.h"

#include <QTest>

namespace {

// How many pixels of the lower part of `image`, where the plate lies, are near white and how
// many near black: the figures and their plate.
std::pair<int, int> lightAndDark(const QImage &image)
{
    // Pixels of middling lightness count for neither side, so blurred edges between figure and
    // plate don't distort the shares.
    int light = 0;
    int dark = 0;
    for (int y = image.height() / 2; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Mostly transparent pixels are skipped, since their colour says little about what is
            // seen.
            if (pixel.alpha() < 200)
                continue;
            light += pixel.lightness() > 200;
            dark += pixel.lightness() < 60;
        }
    return { light, dark };
}

} // namespace

class TestTrayIconPainter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void temperatureOnTheIcon_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("temperature");
        for (const int size : TrayIconPainter::sizes)
            for (const QString &temperature :
                { QStringLiteral("+18"), QStringLiteral("\u22123"), QStringLiteral("0"), QStringLiteral("\u221224") })
                QTest::addRow("%d px, %s", size, qPrintable(temperature)) << size << temperature;
    }

    void temperatureOnTheIcon()
    {
        QFETCH(int, size);
        QFETCH(QString, temperature);
        const QImage plain = TrayIconPainter::paint(size, {});
        const QImage icon = TrayIconPainter::paint(size, temperature);
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon != plain);
        // Light figures on a dark plate, each a fair share of the plate.
        const auto [light, dark] = lightAndDark(icon);
        // The limits grow with the area: at 32 px, 1024 / 24 gives 42 light pixels and 1024 / 8
        // gives 128 dark ones. The count is printed on failure.
        QVERIFY2(light >= size * size / 24, qPrintable(QString::number(light)));
        QVERIFY2(dark >= size * size / 8, qPrintable(QString::number(dark)));
        // The icon's upper part stays the application's.
        QCOMPARE(icon.copy(0, 0, size, size / 4), plain.copy(0, 0, size, size / 4));
    }

    void figuresDiffer()
    {
        for (const int size : TrayIconPainter::sizes)
            QVERIFY(TrayIconPainter::paint(size, QStringLiteral("+18"))
                != TrayIconPainter::paint(size, QStringLiteral("+19")));
    }

    void everySize()
    {
        const QList<QImage> icons = TrayIconPainter::paintAll(QStringLiteral("+5"));
        // A failed comparison leaves the test, so at(i) below stays within both lists.
        QCOMPARE(icons.size(), TrayIconPainter::sizes.size());
        for (qsizetype i = 0; i < icons.size(); ++i) {
            const int size = TrayIconPainter::sizes.at(i);
            QCOMPARE(icons.at(i).size(), QSize(size, size));
            QVERIFY(!TrayIconPainter::paint(size, {}).isNull());
        }
    }
};

QTEST_MAIN(TestTrayIconPainter)
#include "tst_trayiconpainter.moc"
