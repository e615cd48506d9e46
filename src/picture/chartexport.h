#pragma once

#include "expected.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

// The shown chart handed out of the application: as a PNG file (its PNG bytes) or onto the
// clipboard (its pixels, which other applications take in the format they ask for).
class ChartExport {
public:
    // "meteogram-<place>-<YYYYMMDD-HHMM>.png". The place's name comes from the cities document,
    // so whatever a file system could refuse in it becomes a hyphen.
    static QString fileName(const QString &place, const QDateTime &localTime);

    // Writes the bytes as they are. A failed write leaves whatever file was at `path` before.
    static Outcome save(const QByteArray &png, const QString &path);

    // The picture onto the system clipboard, for pasting into other applications.
    static Outcome copy(const QImage &image);
    // Text onto the system clipboard.
    static Outcome copyText(const QString &text);
};
