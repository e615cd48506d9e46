// One running copy per user: the first start holds the lock and listens, a later start asks it to
// come to the front and ends, and what a crashed copy leaves behind does not stand in the way.
// The socket hears the user's own later starts and nothing else.
#include "applicationenvironment.h"
#include "processcounts.h"
#include "singleinstance.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

#include <cstring>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // Whether it ended by itself with this status; it may have ended already. This process's
    // event loop runs meanwhile, so that a copy in it can answer.
    bool endsWith(int status)
    {
        return QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, 30000)
            && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == status;
    }
    bool endsWell() { return endsWith(0); }
    // Whether the helper found another copy running, which answered, and ended.
    bool gaveWay() { return endsWell() && said("second"); }
    void terminate() { m_process.terminate(); }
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
        QCOMPARE(first.claim(), SingleInstance::Claim::First);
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
        QCOMPARE(next.claim(), SingleInstance::Claim::First);
        QSignalSpy activations(&next, &SingleInstance::activationRequested);
        Copy later(lockFile(), serverName());
        QVERIFY2(later.gaveWay(), later.output().constData());
        QTRY_COMPARE(activations.size(), 1);
    }

    void aRunningCopyThatDoesNotAnswerYet_data()
    {
        QTest::addColumn<bool>("listens");
        QTest::addColumn<bool>("answers");
        QTest::newRow("answers a moment later") << true << true;
        // A copy that hangs: its socket takes the request, and nobody reads it.
        QTest::newRow("listens, never answers") << true << false;
        QTest::newRow("never listens") << false << false;
    }

    // The later start waits a little for the copy that holds the lock, and ends either way
    // without touching the lock, knowing whether it was heard.
    void aRunningCopyThatDoesNotAnswerYet()
    {
        QFETCH(bool, listens);
        QFETCH(bool, answers);
        QVERIFY(QDir().mkpath(QFileInfo(lockFile()).absolutePath()));
        QLockFile held(lockFile());
        QVERIFY(held.tryLock(0));

        Copy later(lockFile(), serverName());
        QTRY_VERIFY2_WITH_TIMEOUT(later.said("claiming"), later.output().constData(), 30000);
        QLocalServer server;
        if (listens)
            QVERIFY(server.listen(serverName()));
        if (answers) {
            QTRY_VERIFY(server.hasPendingConnections());
            QLocalSocket *request = server.nextPendingConnection();
            QTRY_VERIFY(request->canReadLine());
            QCOMPARE(request->readLine(), QByteArray("activate\n"));
            request->write("activated\n");
            QVERIFY(request->flush());
        }
        QVERIFY2(later.endsWell(), later.output().constData());
        QVERIFY2(later.said(answers ? "second" : "unanswered"), later.output().constData());
        QCOMPARE(later.output().contains("-> WARNING: the running copy of the application does not answer"), !answers);

        qint64 holder = 0;
        QVERIFY(held.getLockInfo(&holder, nullptr, nullptr));
        QCOMPARE(holder, QCoreApplication::applicationPid());
    }

    void aConnectionThatIsNoRequestIsClosed_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("47 bytes without a line") << QByteArray(47, 'x');
        QTest::newRow("10 bytes without a line") << QByteArray("activateXY");
        QTest::newRow("nothing") << QByteArray();
    }

    // The running copy closes it, so that such connections cannot pile up its descriptors; it
    // comes to the front for none of them.
    void aConnectionThatIsNoRequestIsClosed()
    {
        QFETCH(QByteArray, sent);
        SingleInstance first(lockFile(), serverName());
        QCOMPARE(first.claim(), SingleInstance::Claim::First);
        QSignalSpy activations(&first, &SingleInstance::activationRequested);
        const int descriptors = ProcessCounts::descriptors();
        {
            std::vector<std::unique_ptr<QLocalSocket>> connections(20);
            for (auto &connection : connections) {
                connection = std::make_unique<QLocalSocket>();
                connection->connectToServer(serverName());
                QVERIFY(connection->waitForConnected(30000));
                connection->write(sent);
                QVERIFY(connection->flush() || sent.isEmpty());
            }
            for (const auto &connection : connections)
                QTRY_COMPARE_WITH_TIMEOUT(connection->state(), QLocalSocket::UnconnectedState, 30000);
        }
        QTRY_COMPARE(ProcessCounts::descriptors(), descriptors);
        QCOMPARE(activations.size(), 0);
    }

    // Even when the socket file is open to all, a request from another user is heard from no one.
    void aRequestFromAnotherUserIsRefused()
    {
        if (geteuid() != 0)
            QSKIP("only root can start a process as another user");
        SingleInstance first(lockFile(), serverName());
        QCOMPARE(first.claim(), SingleInstance::Claim::First);
        QSignalSpy activations(&first, &SingleInstance::activationRequested);
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::Permissions(0x7755)));
        QCOMPARE(chmod(QFile::encodeName(serverName()).constData(), 0777), 0);

        const QByteArray path = QFile::encodeName(serverName());
        const pid_t child = fork();
        if (child == 0) {
            // Only what is safe after a fork: the process of another user sends the request and
            // says by its status whether it was answered (1) or its connection closed (0).
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(2);
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            memcpy(address.sun_path, path.constData(), size_t(path.size()));
            if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
                || write(fd, "activate\n", 9) != 9)
                _exit(3);
            pollfd readable { fd, POLLIN, 0 };
            char answer[16];
            _exit(poll(&readable, 1, 30000) == 1 && read(fd, answer, sizeof answer) > 0 ? 1 : 0);
        }
        QVERIFY(child > 0);
        int status = 0;
        // Collected once: the last check of QTRY_VERIFY asks again.
        bool ended = false;
        QTRY_VERIFY_WITH_TIMEOUT(ended = ended || waitpid(child, &status, WNOHANG) == child, 30000);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(activations.size(), 0);
    }

    // Without a runtime folder of the user's own, the socket is kept beside the lock, in a folder
    // that only the user can enter, rather than in the shared temporary folder.
    void withoutARuntimeFolder()
    {
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedTemp = qgetenv("TMPDIR");
        const QString openFolder = m_dir->filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkpath(openFolder));
        QVERIFY(QFile::setPermissions(openFolder, QFile::Permissions(0x7755)));
        // Qt then tries <TMPDIR>/runtime-<user>, where a file stands in the way.
        const QString temporary = m_dir->filePath(QStringLiteral("temporary"));
        writeFile(temporary + QStringLiteral("/runtime-") + QString::fromLocal8Bit(getpwuid(geteuid())->pw_name), {});
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(openFolder));
        qputenv("TMPDIR", QFile::encodeName(temporary));
        const QString name = SingleInstance::defaultServerName(lockFile());
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("TMPDIR", savedTemp);

        QCOMPARE(QFileInfo(name).absolutePath(), QFileInfo(lockFile()).absolutePath());
        SingleInstance first(lockFile(), name);
        QCOMPARE(first.claim(), SingleInstance::Claim::First);
        QCOMPARE(modeOf(QFileInfo(lockFile()).absolutePath()), 0700);
        QSignalSpy activations(&first, &SingleInstance::activationRequested);
        Copy later(lockFile(), name);
        QVERIFY2(later.gaveWay(), later.output().constData());
        QCOMPARE(activations.size(), 1);
    }

    // The application itself, started twice by the same user.
    void theApplicationRunsOnce()
    {
        QProcessEnvironment environment = applicationEnvironment(m_dir->path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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

    // A running copy that holds the lock but does not answer (it hangs, or is stopped): a later
    // start says so in a window of its own instead of ending with nothing on screen.
    void aStartWhoseRunningCopyDoesNotAnswerSaysSo()
    {
        QProcessEnvironment environment = applicationEnvironment(m_dir->path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString lock = m_dir->filePath(QStringLiteral("data/Meteogram/meteogram/instance.lock"));
        QVERIFY(QDir().mkpath(QFileInfo(lock).absolutePath()));
        QLockFile held(lock);
        QVERIFY(held.tryLock(0));

        Copy later(QStringLiteral(METEOGRAM_EXECUTABLE), {}, environment);
        QTRY_VERIFY2_WITH_TIMEOUT(later.output().contains("-> Already running but not answering: a window says so"),
            later.output().constData(), 30000);
        QVERIFY(later.isRunning());
        later.terminate();
        QVERIFY2(later.endsWith(1), later.output().constData());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
