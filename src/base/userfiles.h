#pragma once

#include "expected.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The application's own files in the user's folders (settings, window placement, kept charts).
// Anyone who can write there can put anything at their paths, so they are read only when they
// are regular files and only up to a cap: a FIFO would hang the start, /dev/zero or a huge file
// would eat the memory. What the application writes there is the user's alone: files 0600 in
// folders it makes 0700.
namespace UserFiles {

struct ReadResult {
    enum class Status {
        Read,
        Missing,
        // Cannot be opened or read (no permission, an I/O error).
        Unreadable,
        // Not a regular file, or larger than the cap: never opened or never read whole.
        Refused,
    };
    Status status = Status::Missing;
    QByteArray bytes;
    // Why, for Unreadable and Refused: "not a regular file", "larger than 65536 bytes", the
    // system's error text.
    QString error;
};

// The whole file, when it is a regular file (a symbolic link to one counts) of at most maxBytes.
// Never opens anything else, never blocks on a FIFO, and reads at most maxBytes + 1 bytes.
ReadResult readRegularFile(const QString &path, qint64 maxBytes);

// Makes the folder and the missing ones above it, each one open to the user alone (0700);
// folders that are there already keep their mode. True when the folder is there at the end.
bool makePrivateFolder(const QString &path);

// Replaces what stands at `path` with a new regular file holding `text`, open to the user alone
// (0600) in a private folder; a crash leaves the old file or the new one. What stands there is
// replaced, never written through: a symbolic link (dangling, or to a file, a FIFO, a device) is
// itself replaced, and what it points at stays as it was. Given a time in ms since the epoch,
// the new file carries it as its modification time. Gives the error text when it failed.
std::optional<QString> writePrivately(
    const QString &path, const QByteArray &text, std::optional<qint64> modifiedMs = std::nullopt);

// Moves the file at `filePath` aside, out of the way of a new one, as <file>.bad; the `copies` - 1
// damaged files before it each go one place back (<file>.bad.1, <file>.bad.2, ...) and the oldest
// out. When it cannot be moved it is copied (a copy needs the file to be readable, a move only the
// folder to be writable), which only a regular file can be. Gives where it was kept, nothing when
// there was no file, or why neither worked.
Expected<std::optional<QString>> keepAside(const QString &filePath, int copies);

} // namespace UserFiles
