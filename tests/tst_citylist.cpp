/*
 * Checks that a cities document is sorted by name in place, that two names compare without regard
 * to case, and that a chosen entry becomes a city with a grid point. The sorting tests build or
 * parse a JSON document, hand it to the sorter and look at both the returned array and the
 * document itself. Input that cannot be used must come back as an error with a set text, and a
 * failed sort must leave the document unchanged.
 */
#include "citylist.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Row and col are the same for every city, so only the names can decide the order. The result is
// an optional because the sorter also accepts a document that is absent.
std::optional<QJsonObject> documentOf(const QStringList &names)
{
    QJsonArray cities;
    for (const QString &name : names)
        cities.append(QJsonObject { { QStringLiteral("name"), name }, { QStringLiteral("row"), QStringLiteral("1") },
            { QStringLiteral("col"), QStringLiteral("2") } });
    return QJsonObject { { QStringLiteral("cities"), cities } };
}

QStringList namesIn(const QJsonArray &cities)
{
    QStringList names;
    for (const QJsonValue &entry : cities)
        names.append(entry[QLatin1String("name")].toString());
    return names;
}

} // namespace

// Qt Test pairs a slot with its data slot by name, for example order with order_data, and runs it
// once per row; rename both together.
class TestCityList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void order_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        // By bare code points both capitals would come before "вал", since capital Cyrillic
        // letters precede the small ones.
        QTest::newRow("capital Г among г, after в, before д") << QStringList { "дом", "Гусев", "вал", "гора",
            "Гвардейск" } << QStringList { "вал", "Гвардейск", "гора", "Гусев", "дом" };
        // In Unicode Ё lies before А and ё after я, so the pair stays together only if case is
        // folded before comparing. Ёж then precedes ёлка because ж comes before л.
        QTest::newRow("ё and Ё after я and Я")
            << QStringList { "ёлка", "Яблоко", "ель", "Ёж", "я" } << QStringList { "ель", "я", "Яблоко", "Ёж", "ёлка" };
        QTest::newRow("a prefix first") << QStringList { "Светлый", "Светлогорск", "Свет" }
                                        << QStringList { "Свет", "Светлогорск", "Светлый" };
        QTest::newRow("space, hyphen, digit, Latin before Cyrillic")
            << QStringList { "а", "Zeta", "9", " x", "-y" } << QStringList { " x", "-y", "9", "Zeta", "а" };
        // An empty array is a success with nothing in it, unlike a missing array, which is an
        // error in noList.
        QTest::newRow("empty list") << QStringList {} << QStringList {};
    }

    void order()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        std::optional<QJsonObject> document = documentOf(names);
        const Expected<QJsonArray> cities = CityList::sortInPlace(document);
        QVERIFY(cities.isOk());
        QCOMPARE(namesIn(cities.value()), sorted);
        // In place: the document keeps the order for the rest of the run.
        QCOMPARE(namesIn(document->value(QLatin1String("cities")).toArray()), sorted);
    }

    void compareNames_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("result");
        QTest::newRow("differ only in case") << "Гусев"
                                             << "гУСЕВ" << 0;
        QTest::newRow("prefix") << "Свет"
                                << "светлый" << -1;
        QTest::newRow("longer") << "Светлый"
                                << "Свет" << 1;
        QTest::newRow("ё after я") << "ёж"
                                   << "Яр" << 1;
        QTest::newRow("empty names") << ""
                                     << "" << 0;
    }

    void compareNames()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, result);
        // The exact values -1, 0 and 1 are compared, not just the sign.
        QCOMPARE(CityList::compareNames(a, b), result);
    }

    // Each case leaves the document as it was and gives a reason.
    void noList_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("no document") << QByteArray() << "the cities document is not available";
        QTest::newRow("no cities") << QByteArray(R"({"towns":[]})") << "the cities document has no \"cities\" array";
        QTest::newRow("cities not an array")
            << QByteArray(R"({"cities":{"name":"Гусев"}})") << "the cities document has no \"cities\" array";
        // The first entry is good, so one bad name further on refuses the whole list. The message
        // shows the keys as col, name, row because QJsonObject keeps them sorted.
        QTest::newRow("a name that is a number")
            << QByteArray(R"({"cities":[{"name":"Гусев"},{"name":7,"row":"1","col":"2"}]})")
            << "a city's name is not a string: {\"col\":\"2\",\"name\":7,\"row\":\"1\"}";
        QTest::newRow("an entry that is no object")
            << QByteArray(R"({"cities":[{"name":"Гусев"},"Неман"]})") << "a city's name is not a string: \"Неман\"";
    }

    void noList()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        std::optional<QJsonObject> document;
        // Empty bytes leave the optional without a value, which is the "no document" case.
        if (!json.isEmpty())
            document = QJsonDocument::fromJson(json).object();
        // QJsonObject is implicitly shared with copy on write, so a later change to the document
        // would not reach this copy.
        const std::optional<QJsonObject> before = document;
        const Expected<QJsonArray> cities = CityList::sortInPlace(document);
        QVERIFY(!cities.isOk());
        QCOMPARE(cities.error(), error);
        QCOMPARE(document, before);
    }

    void choice_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("error"); // how the refusal begins; empty: chosen
        // Both prefixes end with the opening brace of the entry's own JSON, which the message goes
        // on to quote.
        const QString notStrings = QStringLiteral("a city's name, row and col must be strings: {");
        const QString noPoint = QStringLiteral("a city's row and col must name a point of the grid: {");
        QTest::newRow("three strings") << QByteArray(R"({"name":"Гусев","row":"342","col":"271","x":1})") << QString();
        // Read as decimal: 0342 must give 342, where C's octal reading would give 226.
        QTest::newRow("zeros in front") << QByteArray(R"({"name":"Гусев","row":"0342","col":"271"})") << QString();
        QTest::newRow("row a number") << QByteArray(R"({"name":"Гусев","row":342,"col":"271"})") << notStrings;
        QTest::newRow("col missing") << QByteArray(R"({"name":"Гусев","row":"342"})") << notStrings;
        QTest::newRow("name null") << QByteArray(R"({"name":null,"row":"342","col":"271"})") << notStrings;
        QTest::newRow("row past the grid") << QByteArray(R"({"name":"Гусев","row":"616","col":"271"})") << noPoint;
        QTest::newRow("col past the grid") << QByteArray(R"({"name":"Гусев","row":"342","col":"448"})") << noPoint;
        QTest::newRow("row with a letter") << QByteArray(R"({"name":"Гусев","row":"34a","col":"271"})") << noPoint;
        // An empty string passes as a string but names no number, so it gets the grid message,
        // while a missing col gets the other one.
        QTest::newRow("empty col") << QByteArray(R"({"name":"Гусев","row":"342","col":""})") << noPoint;
    }

    void choice()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, error);
        const Expected<City> city = CityList::choice(QJsonDocument::fromJson(entry).object());
        QCOMPARE(city.isOk(), error.isEmpty());
        // The expected city is in parentheses because the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        if (city.isOk())
            QCOMPARE(city.value(), (City { QStringLiteral("Гусев"), { 342, 271 } }));
        else
            QVERIFY2(city.error().startsWith(error), qPrintable(city.error()));
    }
};

QTEST_GUILESS_MAIN(TestCityList)
#include "tst_citylist.moc"
