// The preferences file when it is damaged, unreadable or cannot be written, as the whole
// application meets it, and a save killed at any moment.
#include "desktopchoices.h"
#include "forecastview.h"
#include "logcapture.h"
#include "meteogramstandin.h"
#include "myhomepagestate.h"
#include "preferencesstore.h"
#include "runningapp.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <unistd.h>

class TestPreferencesFaults : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RunningApp> m_app;

    QString preferencesPath() const { return m_app->preferencesPath(); }
    QString keptPath() const { return preferencesPath() + QStringLiteral(".bad"); }

    // The application with its preferences at that path and no update-info document.
    [[nodiscard]] bool start(const QString &preferences)
    {
        m_app->setPreferencesPath(preferences);
        Settings settings = m_app->settings();
        settings.updateInfoUrl.clear();
        return m_app->start(settings);
    }

    [[nodiscard]] bool showsChart()
    {
        return QTest::qWaitFor([this] { return m_app->shownStatus() == ForecastView::Status::Chart; });
    }

    // The application started with the defaults: the default town, the header band kept, and
    // the default grid point asked for.
    void verifyDefaultsInUse()
    {
        QCOMPARE(m_app->shell().state().cityName(), QStringLiteral("Калининград"));
        QVERIFY(!m_app->shell().state().advRemoved());
        QVERIFY(showsChart());
        QVERIFY(m_app->server().requests().first().target.contains("row=339&col=241"));
    }

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<RunningApp>();
        m_app->server().setHandler(MeteogramStandIn::handler());
    }

    void cleanup() { m_app.reset(); }

    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("kept"); // set aside as .bad by the first save
        const QString nothing = QStringLiteral("null, null, null");
        const QString notAnObject = QStringLiteral("-> WARNING: the preferences file");
        QTest::newRow("missing") << QByteArray() << nothing << QString() << false;
        QTest::newRow("empty") << QByteArray("") << nothing << QString() << false;
        QTest::newRow("not JSON") << QByteArray("{\"prefs.city\":\"Гусев\",") << nothing << notAnObject << true;
        QTest::newRow("an array") << QByteArray(R"([{"prefs.city":"Гусев"}])") << nothing << notAnObject << true;
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << nothing << notAnObject << true;
        QTest::newRow("wrong value types")
            << QByteArray(R"({"prefs.city":1,"prefs.row":null,"prefs.col":["2"],"prefs.adv":"true"})")
            << QStringLiteral(R"(1, null, ["2"])")
            << QStringLiteral("-> WARNING: stored settings of the wrong type are ignored: city, row, col, adv")
            << false;
        // A place goes whole, its name with its point, when its numbers name no point of the grid.
        const QString noPoint = QStringLiteral("-> WARNING: the stored place is ignored");
        QTest::newRow("a row past the grid")
            << QByteArray(R"({"prefs.city":"Далеко","prefs.row":"616","prefs.col":"241"})")
            << QStringLiteral("Далеко, 616, 241") << noPoint << false;
        QTest::newRow("a col that is no number")
            << QByteArray(R"({"prefs.city":"Гусев","prefs.row":"342","prefs.col":"27l"})")
            << QStringLiteral("Гусев, 342, 27l") << noPoint << false;
        // Edited by hand, the file never starts a line of the log of its own.
        QTest::newRow("a line break in the row")
            << QByteArray(R"({"prefs.row":"339\n[2026-12-15] -> Mask: forged"})")
            << QStringLiteral("null, 339\\n[2026-12-15] -> Mask: forged, null") << noPoint << false;
    }

    // The application starts with the defaults, and its next save replaces the file with a whole
    // one, keeping a file it could not read beside it.
    void damagedFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, loaded);
        QFETCH(QString, warning);
        QFETCH(bool, kept);
        if (!content.isNull())
            writeFile(preferencesPath(), content);

        LogCapture log;
        QVERIFY(start(preferencesPath()));
        QVERIFY(log.contains(QStringLiteral("-> _loadPreferences(): ") + loaded));
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> WARNING:")).size(), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty())
            QVERIFY(!log.linesStartingWith(warning).isEmpty());
        verifyDefaultsInUse();

        m_app->home().removeAdvertising();
        QTRY_VERIFY(PreferencesStore::parse(readFile(preferencesPath())).has_value());
        QTRY_VERIFY(readFile(preferencesPath()).contains(R"("prefs.adv":true)"));
        QCOMPARE(QFile::exists(keptPath()), kept);
        if (kept)
            QCOMPARE(readFile(keptPath()), content);
        QCOMPARE(
            log.linesStartingWith(QStringLiteral("-> WARNING: the unreadable preferences file was kept as ")).size(),
            kept ? 1 : 0);
    }

    void desktopChoices_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("closeToTray");
        QTest::addColumn<bool>("newRunNotices");
        QTest::addColumn<bool>("rainNotices");
        QTest::newRow("a file from before the choices")
            << QByteArray(R"({"prefs.city":"Калининград","prefs.adv":false})") << QString() << false << false << false;
        QTest::newRow("all on") << QByteArray(
            R"({"prefs.closeToTray":true,"prefs.newRunNotices":true,"prefs.rainNotices":true})")
                                << QString() << true << true << true;
        QTest::newRow("damaged values read as off")
            << QByteArray(R"({"prefs.closeToTray":"true","prefs.newRunNotices":1,"prefs.rainNotices":true})")
            << QStringLiteral("-> WARNING: stored settings of the wrong type are ignored: closeToTray, newRunNotices")
            << false << false << true;
    }

    // The desktop choices come from the file as they were stored, a damaged one as off; a choice
    // changed in the settings dialog is saved at once, beside the others, and holds at the next start.
    void desktopChoices()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, warning);
        QFETCH(bool, closeToTray);
        QFETCH(bool, newRunNotices);
        QFETCH(bool, rainNotices);
        writeFile(preferencesPath(), content);

        LogCapture log;
        QVERIFY(start(preferencesPath()));
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> WARNING:")),
            warning.isEmpty() ? QStringList() : QStringList { warning });
        const DesktopChoices &choices = *m_app->home().desktopChoices();
        QCOMPARE(choices.closeToTray(), closeToTray);
        QCOMPARE(choices.newRunNotices(), newRunNotices);
        QCOMPARE(choices.rainNotices(), rainNotices);
        // Reading them saved nothing.
        QCOMPARE(readFile(preferencesPath()), content);

        m_app->home().desktopChoices()->setNewRunNotices(!newRunNotices);
        const QByteArray saved = QByteArrayLiteral(R"("prefs.newRunNotices":)") + (newRunNotices ? "false" : "true");
        QTRY_VERIFY(readFile(preferencesPath()).contains(saved));
        QVERIFY(readFile(preferencesPath())
                    .contains(QByteArrayLiteral(R"("prefs.rainNotices":)") + (rainNotices ? "true" : "false")));

        const QByteArray file = readFile(preferencesPath());
        m_app = std::make_unique<RunningApp>();
        writeFile(preferencesPath(), file);
        QVERIFY(start(preferencesPath()));
        QCOMPARE(m_app->home().desktopChoices()->newRunNotices(), !newRunNotices);
        QCOMPARE(m_app->home().desktopChoices()->closeToTray(), closeToTray);
    }

    void unreadableFile()
    {
        if (geteuid() == 0)
            QSKIP("root reads a file whatever its mode says, so no unreadable file can be made");
        const QByteArray content = R"({"prefs.city":"Гусев","prefs.row":"100","prefs.col":"200"})";
        writeFile(preferencesPath(), content);
        QVERIFY(QFile::setPermissions(preferencesPath(), {}));

        LogCapture log;
        QVERIFY(start(preferencesPath()));
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> WARNING: cannot read the preferences file")).size(), 1);
        QVERIFY(log.contains(QStringLiteral("-> _loadPreferences(): null, null, null")));
        verifyDefaultsInUse();

        // The next save moves the file aside, unread, and writes a new one.
        m_app->home().removeAdvertising();
        QTRY_VERIFY(readFile(preferencesPath()).contains(R"("prefs.adv":true)"));
        QVERIFY(QFile::setPermissions(keptPath(), QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(readFile(keptPath()), content);
    }

    // A regular file stands where the folder should be: no user, root included, can write there.
    void unwritableFolder()
    {
        const QString blocker = m_app->dataPath(QStringLiteral("blocker"));
        writeFile(blocker, "not a folder");

        LogCapture log;
        QVERIFY(start(blocker + QStringLiteral("/preferences.json")));
        verifyDefaultsInUse();
        const int builds = m_app->home().buildCount();
        m_app->home().removeAdvertising();
        QTRY_COMPARE(m_app->home().buildCount(), builds + 1);

        // The choice holds for this run, and the application carries on.
        QVERIFY(m_app->shell().state().advRemoved());
        QTRY_VERIFY(!log.linesStartingWith(QStringLiteral("<!> Could not save the preferences")).isEmpty());
        QVERIFY(showsChart());
        QCOMPARE(m_app->home().forecast()->verticalAmendment(), 0.0);
        QCOMPARE(readFile(blocker), QByteArray("not a folder"));
    }

    // A process killed in the middle of a save leaves the previous file or the new one, never a
    // part of one.
    void aKilledSaveLeavesAWholeFile()
    {
        const QString path = m_app->dataPath(QStringLiteral("killed/preferences.json"));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        writeFile(path, R"({"prefs.city":"0;0;"})");
        QRandomGenerator moments(4711);
        QSet<qint64> reached;
        for (int kill = 0; kill < 30; ++kill) {
            QProcess saver;
            saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            saver.start(QStringLiteral(PREFERENCES_SAVE_LOOP), { path });
            QVERIFY2(saver.waitForReadyRead(30000), qPrintable(saver.errorString()));
            // A save takes some milliseconds: kills up to 200 ms in meet each of the first saves.
            QTimer::singleShot(int(moments.bounded(0, 200)), &saver, &QProcess::kill);
            QTRY_COMPARE(saver.state(), QProcess::NotRunning);
            QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

            const QByteArray text = readFile(path);
            const auto members = PreferencesStore::parse(text);
            QVERIFY2(members && members->size() == 1, text.left(80).constData());
            const QStringList fields = members->first().second.toString().split(u';');
            QCOMPARE(fields.size(), 3);
            QCOMPARE(fields.at(2).size(), fields.at(1).toInt());
            reached.insert(fields.at(0).toLongLong());
        }
        // The kills met the saver at many different points of its work.
        QVERIFY2(reached.size() >= 5, qPrintable(QString::number(reached.size())));
    }
};

QTEST_MAIN(TestPreferencesFaults)
#include "tst_preferencesfaults.moc"
