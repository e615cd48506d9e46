#include "openglprobe.h"

#include "reapchild.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// A driver that has not answered by then counts as none: the application starts all the same.
constexpr int answerTimeoutMs = 5000;
// Far longer than any renderer's name, and short enough for one write to a pipe.
constexpr qsizetype maxAnswerBytes = 4096;
// How long a killed child may take to end before it is left behind.
constexpr std::chrono::milliseconds endTimeout { 500 };

[[noreturn]] void answerFromChild(int &argc, char **argv, int answer)
{
    // What Qt or a driver complains of here (no display, a broken driver), the application
    // meets again and says itself.
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    // Else the desktop's session manager would take the child for a program to restore.
    unsetenv("SESSION_MANAGER");
    // Without a display, Qt's fatal message would abort the child and leave a crash report: it
    // ends quietly instead, and the application says what is wrong itself.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {
        if (type == QtFatalMsg)
            _exit(0);
    });
    QGuiApplication application(argc, argv);
    if (const std::optional<QString> renderer = OpenGLProbe::probe()) {
        const QByteArray name = renderer->toUtf8().left(maxAnswerBytes);
        [[maybe_unused]] const ssize_t written = write(answer, name.constData(), size_t(name.size()));
    }
    // Nothing of the parent's (its files, its exit handlers) is the child's to finish.
    _exit(0);
}

void closeOnExec(int fd)
{
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}
#endif

} // namespace

OpenGLProbe::OpenGLProbe(int &argc, char **argv)
{
#ifdef Q_OS_UNIX
    int ends[2];
    if (pipe(ends) != 0)
        return;
    // Programs the application starts later have no business with the answer.
    closeOnExec(ends[0]);
    closeOnExec(ends[1]);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        answerFromChild(argc, argv, ends[1]);
    }
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        return;
    }
    m_child = child;
    m_answer = ends[0];
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
}

OpenGLProbe::~OpenGLProbe()
{
    endChild();
}

std::optional<QString> OpenGLProbe::renderer()
{
#ifdef Q_OS_UNIX
    if (m_child > 0) {
        // The child writes its answer at once and ends: the answer is complete at the end of the
        // pipe, and nothing at all when no context could be made or the child crashed.
        QByteArray answer;
        bool ended = false;
        const QDeadlineTimer deadline(answerTimeoutMs);
        while (!ended && !deadline.hasExpired()) {
            pollfd readable { m_answer, POLLIN, 0 };
            const int ready = poll(&readable, 1, int(deadline.remainingTime()));
            if (ready < 0 && errno != EINTR)
                break;
            if (ready <= 0)
                continue;
            char buffer[512];
            const ssize_t size = read(m_answer, buffer, sizeof buffer);
            if (size > 0)
                answer.append(buffer, size);
            else if (size == 0 || errno != EINTR)
                ended = true;
        }
        endChild();
        m_timedOut = !ended;
        if (!ended || answer.isEmpty())
            return std::nullopt;
        return QString::fromUtf8(answer);
    }
#endif
    return probe();
}

std::optional<QString> OpenGLProbe::probe()
{
    QOffscreenSurface surface;
    QOpenGLContext context;
    if (!context.create())
        return std::nullopt;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return std::nullopt;
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    // A context that cannot name its renderer is not one to draw with.
    std::optional<QString> renderer;
    if (name && *name)
        renderer = QString::fromUtf8(name);
    context.doneCurrent();
    return renderer;
}

void OpenGLProbe::endChild()
{
#ifdef Q_OS_UNIX
    if (m_child <= 0)
        return;
    // At once: a child that is still probing (a second copy that gives way, a driver that
    // hangs) has nothing left to tell.
    kill(pid_t(m_child), SIGKILL);
    reapChild(m_child, endTimeout);
    close(m_answer);
    m_child = -1;
    m_answer = -1;
#endif
}
