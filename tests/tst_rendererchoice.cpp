// The renderer: chosen by the OpenGL renderer's name unless Qt's own variables ask for one, and
// what the application does with the choice when it starts in a real X display, or without one.
#include "applicationenvironment.h"
#include "reapchild.h"
#include "rendererchoice.h"
#include "testfiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A start in an X display, with nothing to load and the renderer left to the application.
QProcessEnvironment startEnvironment(const QTemporaryDir &dir)
{
    QProcessEnvironment environment = applicationEnvironment(dir.path());
    for (const char *name : { "QMLSCENE_DEVICE", "QT_QUICK_BACKEND", "QSG_RHI_BACKEND" })
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

// Starts the application and ends it once it has logged a line that matches `until`; gives every
// line it logged by then.
QStringList linesUntil(const QProcessEnvironment &environment, const QRegularExpression &until)
{
    QProcess application;
    application.setProcessChannelMode(QProcess::MergedChannels);
    application.setProcessEnvironment(environment);
    application.start(QStringLiteral(METEOGRAM_EXECUTABLE));
    QByteArray output;
    const auto said = [&] {
        output += application.readAll();
        return !QString::fromUtf8(output).split(QLatin1Char('\n')).filter(until).isEmpty();
    };
    [&] { QTRY_VERIFY2_WITH_TIMEOUT(said(), output.constData(), 30000); }();
    application.kill();
    application.waitForFinished();
    return QString::fromUtf8(output).split(QLatin1Char('\n'));
}

} // namespace

class TestRendererChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choice_data()
    {
        QTest::addColumn<QStringList>("environment");
        // The OpenGL renderer's name; null when no context can be made.
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("switchesToSoftware");
        QTest::addColumn<QString>("logLine");

        const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
        QTest::newRow("Mesa llvmpipe") << QStringList() << llvmpipe << true
                                       << "-> Renderer: software (OpenGL is llvmpipe (LLVM 15.0.6, 256 bits), a "
                                          "software rasteriser)";
        QTest::newRow("Mesa softpipe") << QStringList() << "softpipe" << true
                                       << "-> Renderer: software (OpenGL is softpipe, a software rasteriser)";
        QTest::newRow("Mesa's classic swrast")
            << QStringList() << "Software Rasterizer" << true
            << "-> Renderer: software (OpenGL is Software Rasterizer, a software rasteriser)";
        QTest::newRow("Windows without a driver")
            << QStringList() << "GDI Generic" << true
            << "-> Renderer: software (OpenGL is GDI Generic, a software rasteriser)";
        QTest::newRow("WSL without a GPU")
            << QStringList() << "D3D12 (Microsoft Basic Render Driver)" << true
            << "-> Renderer: software (OpenGL is D3D12 (Microsoft Basic Render Driver), a software rasteriser)";
        QTest::newRow("no OpenGL") << QStringList() << QString() << true << "-> Renderer: software (no OpenGL)";
        QTest::newRow("Intel GPU") << QStringList() << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false
                                   << "-> Renderer: OpenGL (Mesa Intel(R) UHD Graphics 620 (KBL GT2))";
        // LLVM in the name is the shader compiler of the host's GPU, not llvmpipe.
        QTest::newRow("VMware's host GPU") << QStringList() << "SVGA3D; build: RELEASE;  LLVM;" << false
                                           << "-> Renderer: OpenGL (SVGA3D; build: RELEASE;  LLVM;)";
        QTest::newRow("driver text with a line break")
            << QStringList() << "llvmpipe\n[fake] line" << true
            << "-> Renderer: software (OpenGL is llvmpipe\\n[fake] line, a software rasteriser)";
        QTest::newRow("other variables only")
            << QStringList { "QT_QPA_PLATFORM=xcb", "QT_QUICK_BACKEND=" } << "Mesa Intel(R) UHD Graphics 620" << false
            << "-> Renderer: OpenGL (Mesa Intel(R) UHD Graphics 620)";

        // Whatever the renderer, an asked one wins.
        QTest::newRow("software asked") << QStringList { "QT_QUICK_BACKEND=software" } << "Mesa Intel(R) UHD Graphics"
                                        << false << "-> Renderer: software (QT_QUICK_BACKEND=software)";
        QTest::newRow("OpenGL asked") << QStringList { "QT_QUICK_BACKEND=opengl" } << llvmpipe << false
                                      << "-> Renderer: as QT_QUICK_BACKEND=opengl asks";
        QTest::newRow("graphics API asked") << QStringList { "QSG_RHI_BACKEND=opengl" } << llvmpipe << false
                                            << "-> Renderer: as QSG_RHI_BACKEND=opengl asks";
        QTest::newRow("legacy variable first")
            << QStringList { "QT_QUICK_BACKEND=rhi", "QMLSCENE_DEVICE=software" } << llvmpipe << false
            << "-> Renderer: software (QMLSCENE_DEVICE=software)";
        QTest::newRow("adaptation before graphics API")
            << QStringList { "QSG_RHI_BACKEND=vulkan", "QT_QUICK_BACKEND=software" } << llvmpipe << false
            << "-> Renderer: software (QT_QUICK_BACKEND=software)";
        QTest::newRow("asked value with a line break") << QStringList { "QT_QUICK_BACKEND=rhi\nx" } << llvmpipe << false
                                                       << "-> Renderer: as QT_QUICK_BACKEND=rhi\\nx asks";
    }

    // As main() decides: OpenGL is asked only when the environment asks for nothing.
    void choice()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, renderer);
        QFETCH(bool, switchesToSoftware);
        QFETCH(QString, logLine);
        QProcessEnvironment variables;
        for (const QString &variable : environment)
            variables.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));

        std::optional<RendererChoice> choice = RendererChoice::asked(variables);
        if (!choice)
            choice = RendererChoice::forOpenGL(renderer.isNull() ? std::nullopt : std::optional(renderer));
        QCOMPARE(choice->switchesToSoftware(), switchesToSoftware);
        QCOMPARE(choice->logLine(), logLine);
    }

    void theApplicationStarts_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("logLine");
        // Qt's own line on the scene graph it made for the window.
        QTest::addColumn<QString>("sceneGraph");
        // Xvfb has no GPU: its OpenGL is Mesa's software rasteriser.
        QTest::newRow("chosen by itself")
            << QString() << R"(^\[.*\] -> Renderer: software \(OpenGL is .+, a software rasteriser\)$)"
            << "Loading backend software";
        QTest::newRow("software asked") << "QT_QUICK_BACKEND=software"
                                        << R"(^\[.*\] -> Renderer: software \(QT_QUICK_BACKEND=software\)$)"
                                        << "Loading backend software";
        QTest::newRow("OpenGL asked") << "QSG_RHI_BACKEND=opengl"
                                      << R"(^\[.*\] -> Renderer: as QSG_RHI_BACKEND=opengl asks$)"
                                      << "Using QRhi with backend OpenGL";
    }

    // The application's one line on its renderer, and the scene graph Qt then makes.
    void theApplicationStarts()
    {
        QFETCH(QString, variable);
        QFETCH(QString, logLine);
        QFETCH(QString, sceneGraph);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcessEnvironment environment = startEnvironment(dir);
        if (!variable.isEmpty())
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        environment.insert(QStringLiteral("QSG_INFO"), QStringLiteral("1"));

        const QStringList rendererLines
            = linesUntil(environment, QRegularExpression(QRegularExpression::anchoredPattern(sceneGraph)))
                  .filter(QStringLiteral("-> Renderer:"));
        QCOMPARE(rendererLines.size(), 1);
        QVERIFY2(
            QRegularExpression(logLine).match(rendererLines.first()).hasMatch(), qPrintable(rendererLines.first()));
    }

    // The first start remembers the renderer's name in the cache folder; the next takes it from
    // there and asks OpenGL nothing: given another name there, it goes by that one, and leaves
    // the file as it found it.
    void theNextStartTakesTheRememberedAnswer()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QProcessEnvironment environment = startEnvironment(dir);
        const QRegularExpression rendererLine(QStringLiteral(R"(^\[.*\] -> Renderer: )"));
        const QString remembered = dir.filePath(QStringLiteral("cache/Meteogram/meteogram/opengl-renderer.txt"));

        QVERIFY(linesUntil(environment, rendererLine).filter(rendererLine).first().endsWith(u"a software rasteriser)"));
        const QByteArray written = readFile(remembered);
        const qsizetype answer = written.lastIndexOf("\nrenderer llvmpipe");
        QVERIFY2(answer > 0, written.constData());
        const QByteArray changed = written.left(answer) + "\nrenderer Remembered GPU\n";
        writeFile(remembered, changed);

        QVERIFY(linesUntil(environment, rendererLine)
                    .filter(rendererLine)
                    .first()
                    .endsWith(u"] -> Renderer: OpenGL (Remembered GPU)"));
        QCOMPARE(readFile(remembered), changed);
    }

    // Without a display, the application says so in one line and ends with an error status; the
    // renderer's probe, which meets no display either, ends quietly: neither aborts, so neither
    // leaves a crash report.
    void withoutADisplay()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcessEnvironment environment = startEnvironment(dir);
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY" })
            environment.remove(QLatin1String(name));
        // The probe outlives the application when it ends first: it then comes to this process.
        QCOMPARE(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);

        QProcess application;
        application.setProcessChannelMode(QProcess::MergedChannels);
        application.setProcessEnvironment(environment);
        application.start(QStringLiteral(METEOGRAM_EXECUTABLE));
        QVERIFY(application.waitForFinished(30000));
        const QByteArray output = application.readAll();
        QCOMPARE(application.exitStatus(), QProcess::NormalExit);
        QCOMPARE(application.exitCode(), 1);
        const QList<QByteArray> lines = output.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^\[.*\] <!> No display to show the window on: .+$)"))
                     .match(QString::fromUtf8(lines.first()))
                     .hasMatch(),
            output.constData());

        int status = 0;
        // Collected once: the last check of QTRY_VERIFY asks again.
        bool ended = false;
        QTRY_VERIFY_WITH_TIMEOUT(ended = ended || waitpid(-1, &status, WNOHANG) > 0, 30000);
        QCOMPARE(prctl(PR_SET_CHILD_SUBREAPER, 0), 0);
        QVERIFY2(WIFEXITED(status), qPrintable(QStringLiteral("the probe ended by signal %1").arg(WTERMSIG(status))));
    }

    // A child that does not end is waited for no longer than asked, and collected once it ends.
    void aChildIsWaitedForWithinALimit()
    {
        int release[2];
        QCOMPARE(pipe(release), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(release[1]);
            char byte;
            _exit(int(read(release[0], &byte, 1)));
        }
        close(release[0]);
        QVERIFY(!reapChild(child, std::chrono::milliseconds(50)));
        close(release[1]);
        QVERIFY(reapChild(child, std::chrono::seconds(30)));
    }
};

QTEST_GUILESS_MAIN(TestRendererChoice)
#include "tst_rendererchoice.moc"
