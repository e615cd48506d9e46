#pragma once

#include "testfiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#include <sys/stat.h>

// What may stand at the path of a file the application replaces whole (its settings, recent
// places, window placement, a kept chart), and the check that replacing it wrote nothing through
// a link: the link itself goes, and what it points at stays as it was. No row links to a device
// such as /dev/null: were the fault back, a test run as root would replace the machine's own; a
// FIFO outside the folder stands for anything that is not a regular file.
class StandingFile {
public:
    // The rows of a data-driven test: the column "standing", one of the kinds below.
    static void addRows()
    {
        QTest::addColumn<QString>("standing");
        for (const char *kind : { "regular file", "link to a file", "link to a FIFO", "dangling link" })
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    // Puts at `path` what the row names; a link's target lies in `outside`, a folder of its own.
    // A regular file and a linked file hold `bytes`: something the writer reads as its own, so
    // that it comes to replace the path rather than set a damaged file aside.
    StandingFile(const QString &kind, const QString &path, const QString &outside, const QByteArray &bytes)
        : m_kind(kind)
        , m_path(path)
        , m_target(
              outside + (kind == QLatin1String("link to a FIFO") ? QStringLiteral("/fifo") : QStringLiteral("/target")))
        , m_bytes(bytes)
    {
    }

    // False when it cannot be put there.
    [[nodiscard]] bool place() const
    {
        if (!QDir().mkpath(QFileInfo(m_path).absolutePath()) || !QDir().mkpath(QFileInfo(m_target).absolutePath()))
            return false;
        if (m_kind == QLatin1String("regular file"))
            return written(m_path);
        if (m_kind == QLatin1String("link to a file") && !written(m_target))
            return false;
        if (m_kind == QLatin1String("link to a FIFO") && mkfifo(QFile::encodeName(m_target).constData(), 0600) != 0)
            return false;
        return QFile::link(m_target, m_path);
    }

    // Once the writer has written: a regular file of the user's alone stands at the path, and the
    // link's target is as it was, byte for byte (a FIFO still a FIFO, a missing file still missing).
    void verifyReplaced() const
    {
        struct stat info { };
        QCOMPARE(lstat(QFile::encodeName(m_path).constData(), &info), 0);
        QVERIFY2(S_ISREG(info.st_mode), "what stands at the path is no regular file");
        QCOMPARE(int(info.st_mode & 07777), 0600);
        if (m_kind == QLatin1String("link to a file")) {
            QCOMPARE(readFile(m_target), m_bytes);
        } else if (m_kind == QLatin1String("link to a FIFO")) {
            QCOMPARE(lstat(QFile::encodeName(m_target).constData(), &info), 0);
            QVERIFY2(S_ISFIFO(info.st_mode), "the FIFO was replaced");
        } else if (m_kind == QLatin1String("dangling link")) {
            QVERIFY2(!QFileInfo::exists(m_target), "the link's target was made");
        }
    }

private:
    bool written(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(m_bytes) == m_bytes.size();
    }

    QString m_kind;
    QString m_path;
    QString m_target;
    QByteArray m_bytes;
};
