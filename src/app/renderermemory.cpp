#include "renderermemory.h"

#include "buildconfig.h"
#include "log.h"
#include "userfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#ifdef Q_OS_LINUX
#include <link.h>
#endif

#include <utility>

namespace {

// Far more than the key of any machine's drivers; a file beyond it is not one of ours.
constexpr qint64 maxFileBytes = 256 * 1024;

// What decides which platform plugin, which GL library and which driver answer: the display
// servers, Qt's choice of platform and GL integration, Mesa's and the GL vendor-neutral
// dispatch's choice of driver and GPU, and where libraries are looked for.
const char *const deciding[] = { "WAYLAND_DISPLAY", "DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM",
    "QT_XCB_GL_INTEGRATION", "QT_OPENGL", "LIBGL_ALWAYS_SOFTWARE", "LIBGL_ALWAYS_INDIRECT", "LIBGL_DRIVERS_PATH",
    "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE", "DRI_PRIME", "__GLX_VENDOR_LIBRARY_NAME",
    "__EGL_VENDOR_LIBRARY_FILENAMES", "__NV_PRIME_RENDER_OFFLOAD", "LD_LIBRARY_PATH" };

// The dispatch libraries that Qt links, by which this process finds their folder.
const char *const dispatchLibraries[] = { "libGLX.so.0", "libEGL.so.1", "libOpenGL.so.0" };

// In that folder: the dispatch libraries and the vendors' own that they load, Mesa's and
// NVIDIA's. A driver's upgrade replaces its vendor library or its dri files.
const char *const glLibraries[]
    = { "libGL.so.1", "libGLX.so.0", "libEGL.so.1", "libOpenGL.so.0", "libGLdispatch.so.0", "libGLX_mesa.so.0",
          "libEGL_mesa.so.0", "libglapi.so.0", "libgbm.so.1", "libGLX_nvidia.so.0", "libEGL_nvidia.so.0" };

const QByteArray firstLine = QByteArrayLiteral("meteogram OpenGL renderer\n");
const QByteArray noOpenGL = QByteArrayLiteral("no OpenGL\n");
const QByteArray rendererPrefix = QByteArrayLiteral("renderer ");

// A value on a line of its own, whatever characters it holds, and as readable as it can be: only
// what is not printable ASCII, and the escape character itself, is escaped.
QByteArray encoded(const QString &value)
{
    static const QByteArray printable = [] {
        QByteArray characters;
        for (char character = ' '; character <= '~'; ++character) {
            if (character != '%')
                characters.append(character);
        }
        return characters;
    }();
    return value.toUtf8().toPercentEncoding(printable);
}

// The file as stat() sees it through links: its size and modification time, or its absence.
QByteArray fileLine(const QString &path)
{
    struct stat info { };
    QByteArray line = "file " + encoded(path);
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return line + " none\n";
    return line + ' ' + QByteArray::number(qint64(info.st_size)) + ' ' + QByteArray::number(qint64(info.st_mtim.tv_sec))
        + '.' + QByteArray::number(qint64(info.st_mtim.tv_nsec)) + '\n';
}

QStringList driverFolders(const QProcessEnvironment &environment, const QStringList &libraryFolders)
{
    // Mesa looks there instead of its own folder.
    const QString asked = environment.value(QStringLiteral("LIBGL_DRIVERS_PATH"));
    if (!asked.isEmpty())
        return asked.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QStringList folders;
    for (const QString &folder : libraryFolders)
        folders.append(folder + QStringLiteral("/dri"));
    return folders;
}

} // namespace

RendererMemory::RendererMemory(QString filePath, QByteArray key)
    : m_filePath(std::move(filePath))
    , m_key(std::move(key))
{
}

RendererMemory RendererMemory::forThisStart(const QProcessEnvironment &environment)
{
    return { QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/opengl-renderer.txt"),
        key(environment, glLibraryFolders()) };
}

QByteArray RendererMemory::key(const QProcessEnvironment &environment, const QStringList &libraryFolders)
{
    QByteArray key = firstLine + "version " METEOGRAM_VERSION " build " METEOGRAM_BUILD_NUMBER "\n";
    for (const char *variable : deciding) {
        const QString name = QLatin1String(variable);
        if (environment.contains(name))
            key += "variable " + QByteArray(variable) + '=' + encoded(environment.value(name)) + '\n';
    }
    for (const QString &folder : libraryFolders) {
        for (const char *library : glLibraries)
            key += fileLine(folder + QLatin1Char('/') + QLatin1String(library));
    }
    for (const QString &folder : driverFolders(environment, libraryFolders)) {
        // The folder itself too: one that is missing, or that is no folder, is a fact as well.
        key += fileLine(folder);
        for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
            key += fileLine(folder + QLatin1Char('/') + name);
    }
    return key;
}

QStringList RendererMemory::glLibraryFolders()
{
    QStringList folders;
#ifdef Q_OS_LINUX
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            const QFileInfo library(QFile::decodeName(info->dlpi_name));
            auto &found = *static_cast<QStringList *>(data);
            for (const char *name : dispatchLibraries) {
                if (library.fileName() == QLatin1String(name) && !found.contains(library.path()))
                    found.append(library.path());
            }
            return 0;
        },
        &folders);
#endif
    return folders;
}

std::optional<RendererMemory::Answer> RendererMemory::recall() const
{
    const UserFiles::ReadResult file = UserFiles::readRegularFile(m_filePath, maxFileBytes);
    if (file.status != UserFiles::ReadResult::Status::Read || !file.bytes.startsWith(m_key))
        return std::nullopt;
    // One whole line after the key: a file cut short has lost its last line end.
    const QByteArray answer = file.bytes.sliced(m_key.size());
    if (answer == noOpenGL)
        return Answer();
    if (!answer.startsWith(rendererPrefix) || answer.indexOf('\n') != answer.size() - 1)
        return std::nullopt;
    const QString name
        = QString::fromUtf8(QByteArray::fromPercentEncoding(answer.sliced(rendererPrefix.size()).chopped(1)));
    // No probe answers an empty name.
    if (name.isEmpty())
        return std::nullopt;
    return Answer(name);
}

void RendererMemory::remember(const Answer &renderer) const
{
    const QByteArray answer = renderer ? rendererPrefix + encoded(*renderer) + '\n' : noOpenGL;
    if (const std::optional<QString> failure = UserFiles::writePrivately(m_filePath, m_key + answer))
        warningPrintEx(lcScreen,
            QStringLiteral("-> WARNING: the OpenGL renderer cannot be remembered in %1, the next start asks again: %2")
                .arg(loggable(m_filePath), loggable(*failure)));
}
