// The way out: a desktop logout (SIGTERM) or Ctrl+C (SIGINT) quits the application as closing
// its window does, so that what it writes on the way out is written, and the process then ends
// even while a name lookup hangs.
#include "applicationenvironment.h"
#include "testfiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestQuitting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSignalQuits_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("SIGTERM") << int(SIGTERM) << "-> SIGTERM: the application quits";
        QTest::newRow("SIGINT") << int(SIGINT) << "-> SIGINT: the application quits";
    }

    void aSignalQuits()
    {
        QFETCH(int, signal);
        QFETCH(QString, logLine);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcessEnvironment environment = applicationEnvironment(dir.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        // The stored place's page is asked for at start: its host's lookup never ends.
        environment.insert(QStringLiteral("METEOGRAM_SERVICE_URL"), QStringLiteral("http://forecast.hang.invalid"));
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(HANGING_LOOKUP));
        // Under AddressSanitizer, the preloaded library comes before its runtime.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
            environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));

        QProcess application;
        application.setProcessChannelMode(QProcess::MergedChannels);
        application.setProcessEnvironment(environment);
        application.start(QStringLiteral(METEOGRAM_EXECUTABLE));
        QByteArray output;
        const auto said = [&](const QByteArray &text) {
            output += application.readAll();
            return output.contains(text);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(said("hanging lookup"), output.constData(), 30000);
        QCOMPARE(::kill(pid_t(application.processId()), signal), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(application.state() == QProcess::NotRunning, output.constData(), 30000);
        said({});
        QVERIFY2(application.exitStatus() == QProcess::NormalExit && application.exitCode() == 0, output.constData());
        QVERIFY2(said(logLine.toUtf8()), output.constData());
        // The window's placement, written on the way out.
        const QString placement = dir.filePath(QStringLiteral("data/Meteogram/meteogram/window.json"));
        QVERIFY(QFile::exists(placement));
        QCOMPARE(modeOf(placement), 0600);
    }
};

QTEST_GUILESS_MAIN(TestQuitting)
#include "tst_quitting.moc"
