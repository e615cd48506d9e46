#include "userfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UserFiles {

namespace {

constexpr QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions ownerOnlyFolder = ownerOnlyFile | QFile::ExeOwner;

ReadResult failed(ReadResult::Status status, QString error)
{
    return { status, {}, std::move(error) };
}

ReadResult failedWithErrno()
{
    const int error = errno;
    return failed(error == ENOENT ? ReadResult::Status::Missing : ReadResult::Status::Unreadable,
        error == ENOENT ? QString() : qt_error_string(error));
}

ReadResult refused(const struct stat &info, qint64 maxBytes)
{
    if (!S_ISREG(info.st_mode))
        return failed(ReadResult::Status::Refused, QStringLiteral("not a regular file"));
    return failed(ReadResult::Status::Refused, QStringLiteral("larger than %1 bytes").arg(maxBytes));
}

// Closes the descriptor when the read ends, however it ends.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Q_DISABLE_COPY_MOVE(Descriptor)
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The new file's mode, bytes and time, and all of it on the disk before it takes the path: the
// mode of a file the user alone may read whatever the umask, the time as asked.
std::optional<QString> filled(int file, const QByteArray &text, std::optional<qint64> modifiedMs)
{
    if (fchmod(file, S_IRUSR | S_IWUSR) != 0)
        return qt_error_string(errno);
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t wrote = write(file, text.constData() + done, size_t(text.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return qt_error_string(errno);
        done += wrote;
    }
    if (modifiedMs) {
        const timespec times[2]
            = { { 0, UTIME_OMIT }, { time_t(*modifiedMs / 1000), long(*modifiedMs % 1000) * 1'000'000 } };
        // When the file system refuses, the write's own time is close enough.
        futimens(file, times);
    }
    if (fdatasync(file) != 0)
        return qt_error_string(errno);
    return std::nullopt;
}

} // namespace

ReadResult readRegularFile(const QString &path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    // Looked at before it is opened: opening a device may act on it, opening a FIFO waits for a
    // writer.
    if (stat(name.constData(), &info) != 0)
        return failedWithErrno();
    if (!S_ISREG(info.st_mode) || info.st_size > maxBytes)
        return refused(info, maxBytes);
    // Without blocking, and looked at again once open: the path may have been replaced meanwhile.
    const Descriptor file(open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0)
        return failedWithErrno();
    if (fstat(file.get(), &info) != 0)
        return failedWithErrno();
    if (!S_ISREG(info.st_mode) || info.st_size > maxBytes)
        return refused(info, maxBytes);

    // One byte past the cap tells a file that grew since from one that fits.
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size) + 1);
    char buffer[16 * 1024];
    while (bytes.size() <= maxBytes) {
        const ssize_t got
            = read(file.get(), buffer, size_t(std::min<qint64>(sizeof buffer, maxBytes + 1 - bytes.size())));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failedWithErrno();
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    if (bytes.size() > maxBytes)
        return refused(info, maxBytes);
    return { ReadResult::Status::Read, bytes, {} };
}

bool makePrivateFolder(const QString &path)
{
    const QFileInfo folder(QDir::cleanPath(QDir(path).absolutePath()));
    if (folder.isDir())
        return true;
    const QString parent = folder.absolutePath();
    if (parent != folder.absoluteFilePath() && !makePrivateFolder(parent))
        return false;
    // Another process may have made it meanwhile.
    return QDir().mkdir(folder.absoluteFilePath(), ownerOnlyFolder) || QFileInfo(folder.absoluteFilePath()).isDir();
}

std::optional<QString> writePrivately(const QString &path, const QByteArray &text, std::optional<qint64> modifiedMs)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!makePrivateFolder(folder))
        return QStringLiteral("cannot make the folder %1").arg(folder);
    // Made anew beside it, where nothing can stand in its way (O_EXCL refuses a link put at that
    // name), then renamed onto the path: a rename replaces whatever stands there, a link
    // included, and never follows it. QSaveFile resolves a link and renames onto its target.
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int file = mkostemp(temporary.data(), O_CLOEXEC);
    if (file < 0)
        return qt_error_string(errno);
    std::optional<QString> failure = filled(file, text, modifiedMs);
    if (close(file) != 0 && errno != EINTR && !failure)
        failure = qt_error_string(errno);
    if (!failure && rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        failure = qt_error_string(errno);
    if (failure)
        unlink(temporary.constData());
    return failure;
}

Expected<std::optional<QString>> keepAside(const QString &filePath, int copies)
{
    using Result = Expected<std::optional<QString>>;
    QFile file(filePath);
    if (!file.exists())
        return Result::ok(std::nullopt);
    const auto keptPath = [&](int age) {
        const QString newest = filePath + QStringLiteral(".bad");
        return age == 0 ? newest : newest + u'.' + QString::number(age);
    };
    QFile::remove(keptPath(copies - 1));
    for (int age = copies - 1; age > 0; --age)
        QFile::rename(keptPath(age - 1), keptPath(age));
    const QString kept = keptPath(0);
    if (!file.rename(kept) && !(QFileInfo(filePath).isFile() && file.copy(kept)))
        return Result::fail(QStringLiteral("cannot keep the unreadable file as %1: %2").arg(kept, file.errorString()));
    return Result::ok(kept);
}

} // namespace UserFiles
