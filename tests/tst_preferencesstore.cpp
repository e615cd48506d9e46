#include "logcapture.h"
#include "preferencesstore.h"
#include "standingfile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestPreferencesStore : public QObject {
    Q_OBJECT

private:
    QString writeFile(const QByteArray &content, const QString &name = QStringLiteral("preferences.json"))
    {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the fixture");
        return path;
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void openAndWait(PreferencesStore &store)
    {
        bool ready = false;
        QObject context;
        store.open(&context, [&] { ready = true; });
        QVERIFY(!ready); // never synchronously
        QTRY_VERIFY(ready);
    }

    std::optional<QTemporaryDir> m_dir;

private Q_SLOTS:
    void init()
    {
        // Each test starts in a folder of its own.
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
    }

    void firstSaveWritesTheStoredForm()
    {
        // Folders are made as needed; the file is compact UTF-8 in the order of the writes.
        const QString path = m_dir->filePath(QStringLiteral("Company/Product/preferences.json"));
        PreferencesStore store(path);
        openAndWait(store);
        store.setString(QStringLiteral("city"), QStringLiteral("Калининград"));
        store.setString(QStringLiteral("row"), QStringLiteral("339"));
        store.setString(QStringLiteral("col"), QStringLiteral("241"));
        store.setBool(QStringLiteral("adv"), true);
        QCOMPARE(readFile(path),
            QStringLiteral(R"({"prefs.city":"Калининград","prefs.row":"339","prefs.col":"241","prefs.adv":true})")
                .toUtf8());
        // A person's place is theirs: the file and the folders made for it are closed to others.
        QCOMPARE(modeOf(path), 0600);
        for (const char *folder : { "Company", "Company/Product" })
            QCOMPARE(modeOf(m_dir->filePath(QLatin1String(folder))), 0700);

        PreferencesStore again(path);
        openAndWait(again);
        QCOMPARE(again.getString(QStringLiteral("city")), QStringLiteral("Калининград"));
        QCOMPARE(again.getBool(QStringLiteral("adv")), true);
        // A rewrite keeps the members where they stand.
        again.setString(QStringLiteral("city"), QStringLiteral("Гусев"));
        QCOMPARE(readFile(path),
            QStringLiteral(R"({"prefs.city":"Гусев","prefs.row":"339","prefs.col":"241","prefs.adv":true})").toUtf8());
    }

    void onlyPrefixedMembersAreSettings()
    {
        const QString path = writeFile(R"({"other.city":"Гусев","city":"Неман","prefs.row":"400","x":{"y":[1,2]}})");
        PreferencesStore store(path);
        openAndWait(store);
        QCOMPARE(store.getString(QStringLiteral("city")), std::nullopt);
        QCOMPARE(store.getString(QStringLiteral("row")), QStringLiteral("400"));
        // What is not ours stays in the file.
        store.setBool(QStringLiteral("adv"), false);
        QCOMPARE(readFile(path),
            QByteArray(R"({"other.city":"Гусев","city":"Неман","prefs.row":"400","x":{"y":[1,2]},"prefs.adv":false})"));
    }

    void opensShareTheFirstRead()
    {
        const QString path = writeFile(R"({"prefs.city":"Гусев"})");
        PreferencesStore store(path);
        QObject context;
        QStringList seen;
        store.open(&context, [&] { seen << store.getString(QStringLiteral("city")).value_or(QString()); });
        store.open(&context, [&] { seen << store.getString(QStringLiteral("city")).value_or(QString()); });
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen, QStringList({ QStringLiteral("Гусев"), QStringLiteral("Гусев") }));

        // Later opens reuse the store in memory: the file is not read again.
        writeFile(R"({"prefs.city":"Неман"})");
        openAndWait(store);
        QCOMPARE(store.getString(QStringLiteral("city")), QStringLiteral("Гусев"));
    }

    void anOpenWhoseReceiverIsGoneIsDropped()
    {
        PreferencesStore store(writeFile("{}"));
        bool called = false;
        {
            QObject context;
            store.open(&context, [&] { called = true; });
        }
        openAndWait(store);
        QVERIFY(!called);
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("blank") << QByteArray(" \n") << false;
        QTest::newRow("not JSON") << QByteArray("{\"prefs.city\": ") << true;
        QTest::newRow("array") << QByteArray(R"(["prefs.city","Гусев"])") << true;
        QTest::newRow("string") << QByteArray(R"("prefs.city")") << true;
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\xff\xfe{", 12) << true;
        QTest::newRow("wrong types") << QByteArray(
            R"({"prefs.city":1,"prefs.row":null,"prefs.col":["2"],"prefs.adv":"true"})")
                                     << false;
    }

    // A damaged file gives no settings and one warning; the first save keeps it as .bad, in place
    // of a file kept there before, and then writes a whole new file.
    void badFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, damaged);
        const QString path = writeFile(content);
        const QString kept = path + QStringLiteral(".bad");
        const QByteArray older = "kept by an earlier run";
        writeFile(older, QStringLiteral("preferences.json.bad"));
        LogCapture log;
        PreferencesStore store(path);
        openAndWait(store);
        for (const char *key : { "city", "row", "col" })
            QCOMPARE(store.getString(QLatin1String(key)), std::nullopt);
        QCOMPARE(store.getBool(QStringLiteral("adv")), std::nullopt);
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> WARNING:")).size(), damaged ? 1 : 0);
        QCOMPARE(readFile(path), content);

        // A second save keeps nothing more: the .bad file still holds what the user had.
        store.setBool(QStringLiteral("adv"), true);
        store.setString(QStringLiteral("city"), QStringLiteral("Гусев"));
        QCOMPARE(readFile(kept), damaged ? content : older);
        QCOMPARE(
            log.linesStartingWith(QStringLiteral("-> WARNING: the unreadable preferences file was kept as ") + kept)
                .size(),
            damaged ? 1 : 0);
        PreferencesStore again(path);
        openAndWait(again);
        QCOMPARE(again.getBool(QStringLiteral("adv")), true);
        QCOMPARE(again.getString(QStringLiteral("city")), QStringLiteral("Гусев"));
    }

    // A damaged file that cannot be kept aside is not replaced either; the value holds in memory.
    void aDamagedFileThatCannotBeKeptStays()
    {
        const QString path = writeFile("{damaged");
        const QString kept = path + QStringLiteral(".bad");
        for (const QString &place : { kept, kept + QStringLiteral(".1"), kept + QStringLiteral(".2") })
            QVERIFY(QDir().mkpath(place + QStringLiteral("/in the way")));
        LogCapture log;
        PreferencesStore store(path);
        openAndWait(store);
        store.setString(QStringLiteral("city"), QStringLiteral("Гусев"));
        QCOMPARE(store.getString(QStringLiteral("city")), QStringLiteral("Гусев"));
        QCOMPARE(readFile(path), QByteArray("{damaged"));
        QCOMPARE(
            log.linesStartingWith(
                   QStringLiteral("<!> Could not save the preferences to %1: cannot keep the unreadable file as %2")
                       .arg(path, kept))
                .size(),
            1);
    }

    // Each damaged file is kept, newest first, until three newer ones have come after it: the
    // user's older settings are not lost to the next damaged file.
    void damagedFilesAreKeptThreeDeep()
    {
        const QList<QByteArray> damaged { "{first", "{second", "{third", "{fourth" };
        QString path;
        for (const QByteArray &content : damaged) {
            path = writeFile(content);
            PreferencesStore store(path);
            openAndWait(store);
            store.setBool(QStringLiteral("adv"), true);
        }
        QCOMPARE(readFile(path + QStringLiteral(".bad")), QByteArray("{fourth"));
        QCOMPARE(readFile(path + QStringLiteral(".bad.1")), QByteArray("{third"));
        QCOMPARE(readFile(path + QStringLiteral(".bad.2")), QByteArray("{second"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 4);
    }

    void filesThatAreNoSettings_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
        QTest::newRow("over 64 KiB") << QStringLiteral("large");
    }

    // Read without blocking and without reading more than the cap: they give no settings and one
    // warning, and the first save keeps them aside as it does a damaged file.
    void filesThatAreNoSettings()
    {
        QFETCH(QString, kind);
        const QString path = m_dir->filePath(QStringLiteral("preferences.json"));
        if (kind == QLatin1String("large"))
            writeFile(R"({"prefs.city":")" + QByteArray(64 * 1024, 'x') + R"("})");
        else
            placeIrregularFile(path, kind);
        LogCapture log;
        PreferencesStore store(path);
        openAndWait(store);
        QCOMPARE(store.getString(QStringLiteral("city")), std::nullopt);
        QCOMPARE(
            log.linesStartingWith(QStringLiteral("-> WARNING: cannot read the preferences file ") + path).size(), 1);

        store.setBool(QStringLiteral("adv"), true);
        QCOMPARE(readFile(path), QByteArray(R"({"prefs.adv":true})"));
        QVERIFY(QFileInfo::exists(path + QStringLiteral(".bad")));
    }

    void aSaveReplacesALinkNotWhatItPointsAt_data() { StandingFile::addRows(); }

    // A link in the file's place is read through, but a save replaces the link itself.
    void aSaveReplacesALinkNotWhatItPointsAt()
    {
        QFETCH(QString, standing);
        const QString path = m_dir->filePath(QStringLiteral("data/preferences.json"));
        const StandingFile file(
            standing, path, m_dir->filePath(QStringLiteral("elsewhere")), R"({"prefs.city":"Гусев"})");
        QVERIFY(file.place());
        PreferencesStore store(path);
        openAndWait(store);
        store.setBool(QStringLiteral("adv"), true);
        QVERIFY(readFile(path).endsWith(R"("prefs.adv":true})"));
        file.verifyReplaced();
    }

    // The order of the members is kept whatever their number, each name at its first place.
    void aLargeTextKeepsItsOrder()
    {
        constexpr int members = 300'000;
        QByteArray text = "{";
        for (int i = 0; i < members; ++i) {
            // Every tenth member repeats an earlier name.
            const int name = i % 10 == 9 ? i - 9 : i;
            text += "\"m" + QByteArray::number(name) + "\":" + QByteArray::number(i) + ',';
        }
        text.back() = '}';
        const auto parsed = PreferencesStore::parse(text);
        QVERIFY(parsed);
        QCOMPARE(parsed->size(), members - members / 10);
        QCOMPARE(parsed->at(0).first, QStringLiteral("m0"));
        QCOMPARE(parsed->at(9).first, QStringLiteral("m10"));
        QCOMPARE(parsed->last().first, QStringLiteral("m299998"));
    }

    void aFailedWriteKeepsTheValueInMemory()
    {
        // A file where the folder should be: the folder can never be made.
        const QString blocker = writeFile("x");
        LogCapture log;
        PreferencesStore store(blocker + QStringLiteral("/sub/preferences.json"));
        openAndWait(store);
        store.setString(QStringLiteral("city"), QStringLiteral("Гусев"));
        QCOMPARE(store.getString(QStringLiteral("city")), QStringLiteral("Гусев"));
        QCOMPARE(log.linesStartingWith(QStringLiteral("<!> Could not save the preferences")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPreferencesStore)
#include "tst_preferencesstore.moc"
