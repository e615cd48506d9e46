/*
 * Checks the rules by which printfFormat() fills a text: %s takes the next argument, %% gives one
 * percent sign, and anything else is copied as it stands. The table tries them on short texts, and
 * aboutText() then puts the built-in about text through the same function.
 */
#include "printfformat.h"
#include "settings.h"

#include <QTest>

class TestPrintfFormat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void format_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("result");
        QTest::newRow("one conversion") << "Версия %s" << QStringList { "1.2.3" } << "Версия 1.2.3";
        // Text that was put in is not scanned again, so the %s inside the argument stays.
        QTest::newRow("argument inserted unchanged") << "[%s]" << QStringList { "%s 100%" } << "[%s 100%]";
        // The pair %% is taken first, which leaves the s a plain letter and the argument x unused.
        QTest::newRow("escaped percent") << "a%%s b%%" << QStringList { "x" } << "a%s b%";
        QTest::newRow("other conversions kept") << "%d %5s %" << QStringList { "x" } << "%d %5s %";
        QTest::newRow("no argument left") << "%s and %s" << QStringList { "one" } << "one and %s";
    }

    void format()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, arguments);
        QFETCH(QString, result);
        QCOMPARE(printfFormat(format, arguments), result);
    }

    // The about text: twelve lines, the version in its fixed line, addresses as they are even
    // when they hold a percent sign.
    void aboutText()
    {
        Settings settings = Settings::builtIn();
        settings.webUrl = QUrl(QStringLiteral("https://example.org/100%25"));
        const QStringList lines
            = printfFormat(settings.aboutText(), { QStringLiteral("Unknown") }).split(QLatin1Char('\n'));
        // The checks below use fixed zero-based positions, so a line added to the about text
        // shifts them.
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines.at(4), QStringLiteral("Версия Unknown"));
        QVERIFY(lines.at(10).endsWith(QStringLiteral(" https://example.org/100%25")));
        QVERIFY(lines.at(11).endsWith(settings.downloadUrl.toString()));
    }
};

QTEST_GUILESS_MAIN(TestPrintfFormat)
#include "tst_printfformat.moc"
