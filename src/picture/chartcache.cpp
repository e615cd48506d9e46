#include "chartcache.h"

#include "asciidigits.h"
#include "clock.h"
#include "jsontext.h"
#include "log.h"
#include "userfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The first line of every chart file; a new layout gets a new number, and files of another
// number are dropped like damaged ones: they are only a cache.
constexpr QByteArrayView magicLine = "meteogram-chart 1\n";
constexpr QLatin1StringView fileNamePrefix { "chart-" };
constexpr QLatin1StringView fileNameSuffix { ".bin" };
// A kept picture is as large as a downloaded one may be, and its header line a few dozen bytes;
// a larger file is not read at all.
constexpr qint64 maxPictureBytes = 4 << 20;
constexpr qint64 maxHeaderBytes = 1024;
constexpr qint64 maxFileBytes = magicLine.size() + maxHeaderBytes + maxPictureBytes;

// Whether a point lies in the grid: only such a point's row and column name a file.
bool isInGrid(const GridPoint &point)
{
    return GridPoint::inside(point.row, point.col).has_value();
}

// A short run of ASCII digits, as in the names of the files of any grid point.
bool isPlaceNumber(QStringView text)
{
    return !text.isEmpty() && text.size() <= 10 && isAsciiDigits(text);
}

// Whether `name` is a chart file's name, chart-<row>-<col>.bin: only those files are ours.
bool isChartFileName(QStringView name)
{
    if (!name.startsWith(fileNamePrefix) || !name.endsWith(fileNameSuffix))
        return false;
    const QStringView place = name.sliced(fileNamePrefix.size()).chopped(fileNameSuffix.size());
    const qsizetype dash = place.indexOf(u'-');
    return dash >= 0 && isPlaceNumber(place.first(dash)) && isPlaceNumber(place.sliced(dash + 1));
}

// The value as a whole number, or nothing when it is not a number without a fraction.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const qint64 whole = value.toInteger();
    if (double(whole) != value.toDouble())
        return std::nullopt;
    return whole;
}

QByteArray chartFileText(const KeptChart &chart)
{
    const QJsonObject header {
        { QStringLiteral("row"), chart.point.rowText() },
        { QStringLiteral("col"), chart.point.colText() },
        { QStringLiteral("run"), chart.runStamp },
        { QStringLiteral("loaded"), chart.loadedAtMs },
        { QStringLiteral("length"), chart.picture.size() },
    };
    return magicLine.toByteArray() + jsonText(header) + '\n' + chart.picture;
}

// The chart that a file's text holds, or nothing when the text is not a whole chart file.
std::optional<KeptChart> parseChartFile(const QByteArray &text)
{
    if (!text.startsWith(magicLine))
        return std::nullopt;
    const qsizetype headerEnd = text.indexOf('\n', magicLine.size());
    if (headerEnd < 0)
        return std::nullopt;
    const auto header = jsonObject(text.sliced(magicLine.size(), headerEnd - magicLine.size()));
    if (!header)
        return std::nullopt;
    const QJsonValue row = header->value(QLatin1String("row"));
    const QJsonValue col = header->value(QLatin1String("col"));
    const QJsonValue run = header->value(QLatin1String("run"));
    const auto loaded = wholeNumber(header->value(QLatin1String("loaded")));
    const auto length = wholeNumber(header->value(QLatin1String("length")));
    // The length tells a cut file from a whole one: the body must end where the file ends.
    const QByteArray picture = text.sliced(headerEnd + 1);
    if (!row.isString() || !col.isString() || !run.isString() || !loaded || !length || *length != picture.size()
        || picture.isEmpty() || picture.size() > maxPictureBytes)
        return std::nullopt;
    const std::optional<GridPoint> point = GridPoint::fromText(row.toString(), col.toString());
    if (!point)
        return std::nullopt;
    return KeptChart { *point, run.toString(), *loaded, picture };
}

} // namespace

ChartCache::ChartCache(QString folder, const Clock &clock, int capacity)
    : m_folder(std::move(folder))
    , m_clock(clock)
    , m_capacity(capacity)
{
}

QString ChartCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/charts");
}

QString ChartCache::_filePath(const GridPoint &point) const
{
    return m_folder + u'/' + fileNamePrefix + point.rowText() + u'-' + point.colText() + fileNameSuffix;
}

Outcome ChartCache::keep(const KeptChart &chart)
{
    const QString row = chart.point.rowText();
    const QString col = chart.point.colText();
    if (!isInGrid(chart.point))
        return Outcome::fail(QStringLiteral("the place %1, %2 is not a grid point").arg(row, col));
    if (chart.picture.isEmpty())
        return Outcome::fail(QStringLiteral("the chart of %1, %2 has no picture").arg(row, col));
    if (!UserFiles::makePrivateFolder(m_folder))
        return Outcome::fail(QStringLiteral("cannot make the folder %1").arg(m_folder));

    const QString path = _filePath(chart.point);
    // The use time is the file's modification time, which a find moves on without rewriting it.
    if (const auto failure = UserFiles::writePrivately(path, chartFileText(chart), m_clock.nowMillis()))
        return Outcome::fail(QStringLiteral("cannot write %1: %2").arg(path, *failure));
    _evictBeyondCapacity(QFileInfo(path).fileName());
    return Outcome::ok({});
}

std::optional<KeptChart> ChartCache::find(const GridPoint &point)
{
    if (!isInGrid(point))
        return std::nullopt;
    const QString path = _filePath(point);
    const UserFiles::ReadResult file = UserFiles::readRegularFile(path, maxFileBytes);
    // A missing or unreadable file is not a damaged one: it is left as it is.
    if (file.status == UserFiles::ReadResult::Status::Missing
        || file.status == UserFiles::ReadResult::Status::Unreadable)
        return std::nullopt;
    // Neither is a FIFO, a device or an oversized file a chart: it goes like a damaged one.
    auto chart = parseChartFile(file.bytes);
    if (!chart || chart->point != point) {
        QFile::remove(path);
        warningPrintEx(lcPicture, QStringLiteral("-> WARNING: a damaged kept chart was removed: ") + loggable(path));
        return std::nullopt;
    }
    // The use time lives in the file's modification time, so that a find does not rewrite the
    // file. When the file system refuses, the place keeps its earlier turn for eviction.
    // Set by its path: the file is not opened again, which could meet a FIFO put there meanwhile.
    const qint64 now = m_clock.nowMillis();
    const timespec times[2] = { { 0, UTIME_OMIT }, { time_t(now / 1000), long(now % 1000) * 1'000'000 } };
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    return chart;
}

std::optional<qint64> ChartCache::loadedAt(const GridPoint &point) const
{
    if (!isInGrid(point))
        return std::nullopt;
    const UserFiles::ReadResult file = UserFiles::readRegularFile(_filePath(point), maxFileBytes);
    const auto chart = file.status == UserFiles::ReadResult::Status::Read ? parseChartFile(file.bytes) : std::nullopt;
    if (!chart || chart->point != point)
        return std::nullopt;
    return chart->loadedAtMs;
}

void ChartCache::_evictBeyondCapacity(const QString &keptName) const
{
    QFileInfoList others;
    for (const QFileInfo &info : QDir(m_folder).entryInfoList(QDir::Files)) {
        if (info.fileName() != keptName && isChartFileName(info.fileName()))
            others.append(info);
    }
    // Least recently used first; the same time is ordered by name, so that the order does not
    // depend on the listing or on a file system that keeps whole seconds.
    std::sort(others.begin(), others.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const qint64 aUsed = a.lastModified().toMSecsSinceEpoch();
        const qint64 bUsed = b.lastModified().toMSecsSinceEpoch();
        return aUsed != bUsed ? aUsed < bUsed : a.fileName() < b.fileName();
    });
    const qsizetype excess = others.size() - std::max(m_capacity - 1, 0);
    for (qsizetype i = 0; i < excess; ++i)
        QFile::remove(others.at(i).filePath());
}
