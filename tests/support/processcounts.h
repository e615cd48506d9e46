#pragma once

#include <QDir>
#include <QString>

// What a request holds while it lives: a thread of its client, descriptors for the thread's
// wake-up and the connection (and, with the stand-in in this process, the server's end).
namespace ProcessCounts {

inline int entriesIn(const QString &directory)
{
    return int(QDir(directory).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

inline int threads()
{
    return entriesIn(QStringLiteral("/proc/self/task"));
}

inline int descriptors()
{
    return entriesIn(QStringLiteral("/proc/self/fd"));
}

} // namespace ProcessCounts
