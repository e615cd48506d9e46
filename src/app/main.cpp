#include "appshell.h"
#include "clock.h"
#include "desktopbus.h"
#include "displayguard.h"
#include "fontconfiguration.h"
#include "log.h"
#include "myhttpoverrides.h"
#include "openglprobe.h"
#include "quitonsignals.h"
#include "raisewindow.h"
#include "rendererchoice.h"
#include "renderersource.h"
#include "settings.h"
#include "singleinstance.h"
#include "tlslibrary.h"
#include "unansweredstartnotice.h"
#include "windowplacement.h"

#include <QFuture>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTranslator>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

Q_IMPORT_QML_PLUGIN(MeteogramPlugin)

namespace {

// Every window made from now on shows the application's icon; the decoded picture goes once the
// icon holds it.
void useWindowIcon(QFuture<QImage> &icon)
{
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(std::exchange(icon, {}).result())));
}

bool asksOverHttps(const Settings &settings)
{
    const auto isHttps = [](const QString &url) { return QUrl(url).scheme().toLower() == QLatin1String("https"); };
    return isHttps(settings.serviceUrl) || isHttps(settings.updateInfoUrl);
}

// The application from the single-instance check to the end of its event loop. Everything it
// makes is gone when it returns, so every file it writes has been written.
int run(const Settings &settings, std::optional<RendererSource> &renderer,
    const std::optional<RendererChoice> &askedRenderer, QFuture<QImage> &windowIcon)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));

    // One copy per user: a later start brings the running window to the front and ends, so the
    // settings are never written by two processes.
    const QString lockFilePath = SingleInstance::defaultLockFilePath();
    SingleInstance instance(lockFilePath, SingleInstance::defaultServerName(lockFilePath));
    switch (instance.claim()) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::Answered:
        debugPrintEx(lcScreen, QStringLiteral("-> Already running: the running window is brought to the front"));
        return 0;
    case SingleInstance::Claim::Unanswered: {
        useWindowIcon(windowIcon);
        UnansweredStartNotice notice;
        if (notice.show()) {
            debugPrintEx(lcScreen, QStringLiteral("-> Already running but not answering: a window says so"));
            QGuiApplication::exec();
        }
        return 1;
    }
    }

    QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QGuiApplication::installTranslator(&qtTranslations);

    AppShell shell(settings, PreferencesStore::defaultFilePath(), ChartCache::defaultFolder(), Clock::system());
    shell.rememberPlacement(WindowPlacement::defaultFilePath());
    shell.start();
    // Before the first window; a probe has had the start-up so far to answer.
    (askedRenderer ? *askedRenderer : RendererChoice::forOpenGL(renderer->renderer())).apply();
    useWindowIcon(windowIcon);
    QQuickWindow *window = shell.build();
    if (!window)
        return 1;
    QObject::connect(&instance, &SingleInstance::activationRequested, window, [window] {
        debugPrintEx(lcScreen, QStringLiteral("-> A later start brings the window to the front"));
        raiseWindow(window);
    });
    return QGuiApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    // glibc raises the size from which a block gets pages of its own to that of each large block
    // freed (up to 32 MiB), and then leaves twice as much free in each thread's heap: once a
    // picture, or an answer's 10 MB header that Qt reads whole before it drops the field, has
    // been freed, later pictures come from the heaps and their free space stays resident (16 MiB
    // more after 50 loads, 22 MiB with one such header, a minute later and after malloc_trim(0)
    // alike). Fixed at glibc's own first threshold, a large block goes back as it is freed, for
    // about 1 ms more per picture on a worker thread.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    // The cache folder's path needs them, and the QGuiApplication comes after the fork.
    QGuiApplication::setOrganizationName(QStringLiteral("Meteogram"));
    QGuiApplication::setApplicationName(QStringLiteral("meteogram"));
    // Unless the environment asks for a renderer, or this machine's answer is remembered, OpenGL
    // is asked for its renderer's name by a child process, forked now while this process has a
    // single thread.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const std::optional<RendererChoice> askedRenderer = RendererChoice::asked(environment);
    std::optional<RendererSource> renderer;
    if (!askedRenderer)
        renderer.emplace(RendererMemory::forThisStart(environment), [&argc, argv]() -> RendererSource::Probe {
            const auto probe = std::make_shared<OpenGLProbe>(argc, argv);
            return [probe]() -> std::optional<RendererMemory::Answer> {
                const RendererMemory::Answer renderer = probe->renderer();
                if (probe->timedOut())
                    return std::nullopt;
                return renderer;
            };
        });

    // Read and set up while the application object is made, each on a thread of its own, started
    // once the probe has been forked: the font configuration, and the TLS library when anything is
    // to be asked for over https. Neither is waited for: the process ends by _exit.
    const Settings settings = Settings::fromEnvironment();
    const std::jthread fontsAhead(FontConfiguration::load);
    std::optional<std::jthread> tlsAhead;
    if (asksOverHttps(settings))
        tlsAhead.emplace(TlsLibrary::setUp);

    // Before anything can make a request.
    MyHttpOverrides::install(std::make_unique<MyHttpOverrides>());
    installLogFormat();

    // Qt holds a window's requested frame back 5 ms by default, to gather more changes into it;
    // the first frame and the chart's then come 5 ms late. Animations keep their own pace, so
    // asking for no wait draws no more frames (the same count while a load hangs, a dialog opens
    // or the chart is dragged). The environment can still ask for a wait.
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    std::optional<DisplayGuard> displayGuard(std::in_place);
    QGuiApplication application(argc, argv);
    displayGuard.reset();
    // The start's decoding and reading (the icon, the masks, the picture, the kept chart, the
    // values) took a worker each on a machine of many cores, and each worker's heap stays for the
    // whole run (0.1 to 0.2 MiB each); four see it through as fast. Later work needs one or two:
    // idle workers end after 2 s rather than Qt's 30, their stacks and caches with them.
    QThreadPool *const workers = QThreadPool::globalInstance();
    workers->setMaxThreadCount(std::min(4, workers->maxThreadCount()));
    workers->setExpiryTimeout(2000);
    // The desktop's colour scheme is asked for before the window is built.
    DesktopBus::connectAhead();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Прогноз погоды"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.meteogram.viewer"));
    // Decoded on a worker thread while the start goes on, and given to the window before it is
    // made.
    QFuture<QImage> windowIcon
        = QtConcurrent::run([] { return QImage(QStringLiteral(":/assets/icons/appicon_256.png")); });
    const QuitOnSignals quitOnSignals;

    const int status = run(settings, renderer, askedRenderer, windowIcon);
    renderer.reset();
    // Every file is written and the lock is let go. What is left, the QGuiApplication's end,
    // waits for Qt's name lookups to finish, and a lookup that hangs (a silent DNS server) would
    // keep the process alive for a minute after its window has gone.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}
