// One running copy per user: the first start holds the lock and listens, a later start asks it to
// come to the front and ends, and what a crashed copy leaves behind does not stand in the way.
#include "singleinstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// Another process, its standard output and error collected as they come.
class Copy {
public:
    explicit Copy(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setProcessEnvironment(environment);
        m_process.start(program, arguments);
    }
    // A copy of the helper program that claims with this lock and server name.
    Copy(const QString &lockFile, const QString &serverName)
        : Copy(QStringLiteral(SINGLE_INSTANCE_CLAIM), { lockFile, serverName })
    {
    }
    ~Copy() { crash(); }

    QByteArray output()
    {
        m_output += m_process.readAll();
        return m_output;
    }
    bool said(const QByteArray &line) { return output().split('\n').contains(line); }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // Whether it ended by itself, and well; it may have ended already.
    bool endsWell()
    {
        return (m_process.state() == QProcess::NotRunning || m_process.waitForFinished(30000))
            && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    // Whether the helper found another copy running and ended.
    bool gaveWay() { return endsWell() && said("second"); }
    // Killed without a chance to clean up, as in a crash.
    void crash()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private:
    std::optional<QTemporaryDir> m_dir;

    QString lockFile() const { return m_dir->filePath(QStringLiteral("data/instance.lock")); }
    QString serverName() const { return m_dir->filePath(QStringLiteral("instance.socket")); }

private Q_SLOTS:
    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
    }

    void cleanup() { m_dir.reset(); }

    void laterStartsBringTheFirstToTheFront()
    {
        SingleInstance first(lockFile(), serverName());
        QVERIFY(first.claim());
        QSignalSpy activations(&first, &SingleInstance::activationRequested);
        for (int start = 1; start <= 2; ++start) {
            Copy later(lockFile(), serverName());
            QVERIFY2(later.gaveWay(), later.output().constData());
            QTRY_COMPARE(activations.size(), start);
        }
    }

    void leftoversOfACrashedCopy_data()
    {
        QTest::addColumn<bool>("lockLeft");
        QTest::addColumn<bool>("socketLeft");
        QTest::newRow("lock and socket") << true << true;
        QTest::newRow("lock only") << true << false;
        QTest::newRow("socket only") << false << true;
    }

    // The next start is the first copy again, and later starts reach it.
    void leftoversOfACrashedCopy()
    {
        QFETCH(bool, lockLeft);
        QFETCH(bool, socketLeft);
        {
            Copy crashed(lockFile(), serverName());
            QTRY_VERIFY2_WITH_TIMEOUT(crashed.said("first"), crashed.output().constData(), 30000);
            crashed.crash();
        }
        QVERIFY(QFileInfo::exists(lockFile()));
        QVERIFY(QFileInfo::exists(serverName()));
        if (!lockLeft)
            QVERIFY(QFile::remove(lockFile()));
        if (!socketLeft)
            QVERIFY(QFile::remove(serverName()));

        SingleInstance next(lockFile(), serverName());
        QVERIFY(next.claim());
        QSignalSpy activations(&next, &SingleInstance::activationRequested);
        Copy later(lockFile(), serverName());
        QVERIFY2(later.gaveWay(), later.output().constData());
        QTRY_COMPARE(activations.size(), 1);
    }

    void aRunningCopyThatDoesNotListenYet_data()
    {
        QTest::addColumn<bool>("listens");
        QTest::newRow("listens a moment later") << true;
        QTest::newRow("never listens") << false;
    }

    // The later start waits a little for the copy that holds the lock, and ends either way
    // without touching the lock.
    void aRunningCopyThatDoesNotListenYet()
    {
        QFETCH(bool, listens);
        QVERIFY(QDir().mkpath(QFileInfo(lockFile()).absolutePath()));
        QLockFile held(lockFile());
        QVERIFY(held.tryLock(0));

        Copy later(lockFile(), serverName());
        QTRY_VERIFY2_WITH_TIMEOUT(later.said("claiming"), later.output().constData(), 30000);
        QLocalServer server;
        if (listens)
            QVERIFY(server.listen(serverName()));
        QVERIFY2(later.gaveWay(), later.output().constData());

        qint64 holder = 0;
        QVERIFY(held.getLockInfo(&holder, nullptr, nullptr));
        QCOMPARE(holder, QCoreApplication::applicationPid());
        if (listens) {
            QTRY_VERIFY(server.hasPendingConnections());
            QLocalSocket *request = server.nextPendingConnection();
            QTRY_VERIFY(request->canReadLine());
            QCOMPARE(request->readLine(), QByteArray("activate\n"));
        } else {
            QVERIFY2(later.output().contains("-> WARNING: the running copy of the application does not answer"),
                later.output().constData());
        }
    }

    // The application itself, started twice by the same user.
    void theApplicationRunsOnce()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
        environment.insert(QStringLiteral("METEOGRAM_SERVICE_URL"), QStringLiteral("http://127.0.0.1:1"));
        environment.insert(QStringLiteral("METEOGRAM_UPDATE_INFO_URL"), QString());
        const QString program = QStringLiteral(METEOGRAM_EXECUTABLE);

        Copy first(program, {}, environment);
        const QString lock = m_dir->filePath(QStringLiteral("data/Meteogram/meteogram/instance.lock"));
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(lock), first.output().constData(), 30000);

        Copy second(program, {}, environment);
        QVERIFY2(second.endsWell(), second.output().constData());
        QVERIFY2(second.output().contains("-> Already running: the running window is brought to the front"),
            second.output().constData());
        QTRY_VERIFY2_WITH_TIMEOUT(first.output().contains("-> A later start brings the window to the front"),
            first.output().constData(), 30000);
        QVERIFY(first.isRunning());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
