/*
 * Checks the reading of gettext message catalogues, from opening a file to looking a message up.
 * The oversized inputs and nearly all the damaged ones are made from one good little-endian
 * catalogue by cutting it or overwriting 32-bit numbers in its header and tables, so what is wrong
 * with each is known; these go straight to the parser. Tests about files go through the call that
 * takes a path. A failure comes back as a value with an error text, and the tests check that text
 * too.
 */
#include "messagecatalog.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

const QString catalogues = QStringLiteral(METEOGRAM_TEST_CATALOGUES);

QByteArray littleEndianCatalogue()
{
    return readFile(catalogues + QStringLiteral("/catalogue-little.mo"));
}

// The catalogue with the 32-bit number at `at` replaced.
QByteArray withNumber(QByteArray bytes, qsizetype at, quint32 number)
{
    // `bytes` is taken by value, so the caller's catalogue stays as it was. The four bytes are
    // written with no range check: `at + 4` must not pass the end. The number comes out right just
    // in a little-endian catalogue.
    qToLittleEndian(number, bytes.data() + at);
    return bytes;
}

// Where the catalogue's header keeps the number of messages and the offset of each table.
constexpr qsizetype countAt = 8;
constexpr qsizetype originalsAt = 12;
constexpr qsizetype translationsAt = 16;

} // namespace

class TestMessageCatalog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEitherByteOrder_data();
    void readsEitherByteOrder();
    void readsTheGazetteersRussianCatalogue();
    void leavesOutAnEntryLongerThanAnyName_data();
    void leavesOutAnEntryLongerThanAnyName();
    void refusesADamagedCatalogue_data();
    void refusesADamagedCatalogue();
    void refusesWhatIsNoCatalogueFile_data();
    void refusesWhatIsNoCatalogueFile();
};

void TestMessageCatalog::readsEitherByteOrder_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("little-endian") << QStringLiteral("catalogue-little.mo");
    QTest::newRow("big-endian") << QStringLiteral("catalogue-big.mo");
}

void TestMessageCatalog::readsEitherByteOrder()
{
    QFETCH(QString, file);

    const Expected<MessageCatalog> catalog = MessageCatalog::read(catalogues + u'/' + file);
    QVERIFY2(catalog.isOk(), qPrintable(catalog.error()));
    // The header (the empty message) is no translation; a plural keeps its first form.
    QCOMPARE(catalog.value().size(), 5);
    const QList<std::pair<QByteArray, QString>> translations {
        { "3099434", QStringLiteral("Гданьск") },
        { "PL", QStringLiteral("Польша") },
        { "PL.82", QStringLiteral("Поморское воеводство") },
        { "Łódź", QStringLiteral("Лодзь") },
        { "town", QStringLiteral("город") },
    };
    for (const auto &[message, translation] : translations)
        QCOMPARE(catalog.value().translation(message), translation);
    // Lookup is exact. The empty key is the header's own message and must not bring back the
    // header, and a longer word, a bare prefix or a trailing space finds nothing.
    for (const QByteArray &absent : { QByteArray(), QByteArray("towns"), QByteArray("PL."), QByteArray("3099434 ") })
        QCOMPARE(catalog.value().translation(absent), std::nullopt);
}

void TestMessageCatalog::readsTheGazetteersRussianCatalogue()
{
    const Expected<MessageCatalog> catalog
        = MessageCatalog::read(QStringLiteral("/usr/share/locale/ru/LC_MESSAGES/geonames.mo"));
    QVERIFY2(catalog.isOk(), qPrintable(catalog.error()));
    // The count is that of the file installed on the system, so an edition of it with more or
    // fewer entries makes this test fail.
    QCOMPARE(catalog.value().size(), 12'802);
    QCOMPARE(catalog.value().translation("3099434"), QStringLiteral("Гданьск"));
    QCOMPARE(catalog.value().translation("PL"), QStringLiteral("Польша"));
    QCOMPARE(catalog.value().translation("PL.82"), QStringLiteral("Поморское воеводство"));
    QCOMPARE(catalog.value().translation("RU.23"), QStringLiteral("Калининградская область"));
}

void TestMessageCatalog::leavesOutAnEntryLongerThanAnyName_data()
{
    QTest::addColumn<bool>("message"); // the long string is the message of the entry, not its translation
    QTest::addColumn<QByteArray>("string");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("translation"); // empty: left out
    const qsizetype longest = MessageCatalog::maxStringBytes;
    const QByteArray name(longest, 'x');
    const QString gdansk = QStringLiteral("Гданьск");
    QTest::newRow("a translation as long as any is kept")
        << false << name << QByteArray("3099434") << QString::fromLatin1(name);
    QTest::newRow("a translation one byte longer") << false << name + 'x' << QByteArray("3099434") << QString();
    // The limit applies to the first form, up to the NUL, not to the whole string: here that is
    // 5001 bytes longer than the limit, and the translation is still kept.
    QTest::newRow("a plural whose first form is as long as any")
        << false << name + '\0' + QByteArray(5000, 'y') << QByteArray("3099434") << QString::fromLatin1(name);
    QTest::newRow("a message as long as any is kept") << true << name << name << gdansk;
    QTest::newRow("a message one byte longer") << true << name + 'x' << name + 'x' << QString();
}

// The entry of "3099434" is made to point at a long string put after the others.
void TestMessageCatalog::leavesOutAnEntryLongerThanAnyName()
{
    QFETCH(bool, message);
    QFETCH(QByteArray, string);
    QFETCH(QByteArray, key);
    QFETCH(QString, translation);

    QByteArray bytes = littleEndianCatalogue();
    // Taken before the string is added, since the old size is the offset at which the string will
    // start.
    const quint32 at = quint32(bytes.size());
    bytes += string;
    // The first entry is the empty header; the second is "3099434".
    const qsizetype entry
        = qFromLittleEndian<quint32>(bytes.constData() + (message ? originalsAt : translationsAt)) + 8;
    // A table entry is 8 bytes, the length and then the offset. That is why 8 was added to step
    // over the header's entry, and why the offset goes 4 bytes after the length.
    bytes = withNumber(withNumber(bytes, entry, quint32(string.size())), entry + 4, at);

    const Expected<MessageCatalog> catalog = MessageCatalog::parse(bytes);
    QVERIFY2(catalog.isOk(), qPrintable(catalog.error()));
    // An entry that is too long costs just itself: the catalogue still opens, with 4 translations
    // instead of 5, and its neighbours are still found.
    QCOMPARE(catalog.value().translation(key), translation.isEmpty() ? std::nullopt : std::optional(translation));
    QCOMPARE(catalog.value().size(), translation.isEmpty() ? 4 : 5);
    QCOMPARE(catalog.value().translation("PL.82"), QStringLiteral("Поморское воеводство"));
}

void TestMessageCatalog::refusesADamagedCatalogue_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray good = littleEndianCatalogue();
    QVERIFY(good.size() > 100);
    const quint32 originals = qFromLittleEndian<quint32>(good.constData() + originalsAt);
    const quint32 translations = qFromLittleEndian<quint32>(good.constData() + translationsAt);
    const quint32 size = quint32(good.size());

    QTest::newRow("empty") << QByteArray();
    // The last header number used here starts at byte 16 and ends before byte 20, so 19 bytes are
    // one too few.
    QTest::newRow("the header cut short") << good.first(19);
    QTest::newRow("no magic number") << withNumber(good, 0, 0x12345678);
    // The major revision is the upper half of this number, so this says 2.0.
    QTest::newRow("an unknown major revision") << withNumber(good, 4, 0x00020000);
    // A table needs 8 bytes a message, so this count and the next ask for about 16 and 32 GiB,
    // sizes that no longer fit in 32 bits.
    QTest::newRow("more messages than the file holds") << withNumber(good, countAt, 0x7fffffff);
    QTest::newRow("the most messages a count can say") << withNumber(good, countAt, 0xffffffff);
    QTest::newRow("the messages' table past the end") << withNumber(good, originalsAt, size);
    QTest::newRow("the translations' table past the end") << withNumber(good, translationsAt, 0xfffffff8);
    // The first message is the empty header; the second one's length and offset follow it.
    QTest::newRow("a message past the end") << withNumber(good, originals + 12, size);
    QTest::newRow("a message running past the end") << withNumber(good, originals + 8, size);
    // In 32 bits 0xffffffff + 16 is 15, which would seem to lie well inside the file. The entry
    // changed is the header's translation, so that one is checked as well.
    QTest::newRow("a length that wraps around")
        << withNumber(withNumber(good, translations, 0xffffffff), translations + 4, 16);
    QTest::newRow("the strings cut off") << good.first(good.size() - 8);
    QByteArray bigEndian = good;
    // Just the magic number is turned round. The other numbers are then read with their bytes
    // reversed: a count of 6 would become 100,663,296.
    qToBigEndian(0x950412de, bigEndian.data());
    QTest::newRow("a little-endian file marked big-endian") << bigEndian;
}

void TestMessageCatalog::refusesADamagedCatalogue()
{
    QFETCH(QByteArray, bytes);

    const Expected<MessageCatalog> catalog = MessageCatalog::parse(bytes);
    QVERIFY(!catalog.isOk());
    QVERIFY2(
        catalog.error().startsWith(QLatin1String("the message catalogue is damaged: ")), qPrintable(catalog.error()));
}

void TestMessageCatalog::refusesWhatIsNoCatalogueFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << QString();
    QTest::newRow("a folder") << QStringLiteral("folder");
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so a plain
    // read of either of these last two would hang or go on filling memory.
    QTest::newRow("a FIFO that nobody writes to") << QStringLiteral("fifo");
    QTest::newRow("a link to /dev/zero") << QStringLiteral("zero");
}

void TestMessageCatalog::refusesWhatIsNoCatalogueFile()
{
    QFETCH(QString, kind);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("geonames.mo"));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (!kind.isEmpty())
        placeIrregularFile(path, kind);

    const Expected<MessageCatalog> catalog = MessageCatalog::read(path);
    QVERIFY(!catalog.isOk());
    QVERIFY2(catalog.error().contains(path), qPrintable(catalog.error()));
}

QTEST_GUILESS_MAIN(TestMessageCatalog)
#include "tst_messagecatalog.moc"
