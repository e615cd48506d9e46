#pragma once

#include "expected.h"
#include "gridpoint.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

class Clock;

// One place's last downloaded chart, as it came from the service.
struct KeptChart {
    GridPoint point;
    QString runStamp; // the model run as the service's page gives it: YYYYMMDDHH (UTC)
    qint64 loadedAtMs = 0; // when it was downloaded, ms since the epoch
    QByteArray picture; // the raw bytes as downloaded (PNG usually; never decoded here)
};

// The kept charts: one file per place in one folder, at most `capacity` places; the least
// recently used place goes first. A chart is kept as it was downloaded, so that the application
// can show the last one when it is offline.
//
// A place's file is chart-<row>-<col>.bin: the line "meteogram-chart 1", one line of compact
// JSON {"col","length","loaded","row","run"}, then exactly `length` picture bytes. Its
// modification time is the place's last use by the Clock; other files in the folder are not ours
// and are left alone. Files are written 0600 in a folder made 0700; a file is read only when it is
// a regular one of at most 4 MiB of picture and its header.
class ChartCache {
public:
    static constexpr int defaultCapacity = 5;

    // A capacity under 1 keeps the last chart alone: the chart just kept always stays.
    ChartCache(QString folder, const Clock &clock, int capacity = defaultCapacity);

    // <CacheLocation>/charts
    static QString defaultFolder();
    const QString &folder() const { return m_folder; }

    // Keeps `chart` as its place's one kept chart. Written atomically (a reader never sees half a
    // file, a failed write leaves the previous file as it was); creates the folder when needed;
    // then removes the least recently used places beyond capacity. Fails without touching any
    // file when the point lies outside the grid or the picture is empty, and with the error text
    // when the write fails.
    Outcome keep(const KeptChart &chart);

    // The place's kept chart, or nothing. A damaged file (wrong magic or version, a header that
    // does not parse or names another place, a body of another length, not a regular file, too
    // large) is removed and gives nothing. A found chart counts as used now.
    std::optional<KeptChart> find(const GridPoint &point);
    // When the place's kept chart was downloaded (ms since the epoch), or nothing when there is
    // none that reads; unlike find(), it neither counts as a use nor removes a damaged file.
    std::optional<qint64> loadedAt(const GridPoint &point) const;

private:
    QString _filePath(const GridPoint &point) const;
    // Removes the least recently used places beyond capacity, never `keptName`.
    void _evictBeyondCapacity(const QString &keptName) const;

    QString m_folder;
    const Clock &m_clock;
    int m_capacity;
};
