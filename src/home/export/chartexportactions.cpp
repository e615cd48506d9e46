/*
 * Saves or copies what the view shows, as a picture or as a table of the values read off it. Both
 * table paths get their text from shownValues(), where an empty result means that there is nothing
 * to export. ChartExport does the writing, and its Outcome becomes a log line and the bool given
 * to the caller.
 */
#include "chartexportactions.h"

#include "chartexport.h"
#include "clock.h"
#include "forecaststate.h"
#include "forecasttable.h"
#include "forecastview.h"
#include "log.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

namespace {

// The chart that the view shows (a kept one too); the null image when it shows none.
DisplayImage shownChart(const ForecastView *view)
{
    return view && view->chartShown() ? view->shown().image : DisplayImage();
}

bool isTableFile(const QUrl &file)
{
    // Looks at the name alone, in either case: "Oslo.CSV" is a table, "Oslo.csv.png" a picture.
    return file.fileName().endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

} // namespace

ChartExportActions::ChartExportActions(const ForecastState &state, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_clock(clock)
{
}

bool ChartExportActions::save(const ForecastView *view, const QUrl &file) const
{
    if (isTableFile(file))
        return saveTable(view, file);
    const Outcome saved = file.isLocalFile() ? ChartExport::save(shownChart(view).png(), file.toLocalFile())
                                             : Outcome::fail(file.toString() + QStringLiteral(" is not a local file"));
    if (!saved.isOk())
        warningPrintEx(lcPicture, QStringLiteral("-> WARNING: the chart was not saved: ") + saved.error());
    return saved.isOk();
}

bool ChartExportActions::saveTable(const ForecastView *view, const QUrl &file) const
{
    const QByteArray table = shownValues(view, &ForecastTable::csv);
    // The empty table is tested before the address, so with nothing read that is the reason
    // logged, even for a file that is not local.
    const Outcome saved = table.isEmpty() ? Outcome::fail(QStringLiteral("nothing was read off the chart"))
        : file.isLocalFile()              ? ChartExport::save(table, file.toLocalFile())
                                          : Outcome::fail(file.toString() + QStringLiteral(" is not a local file"));
    if (!saved.isOk())
        warningPrintEx(lcPicture, QStringLiteral("-> WARNING: the forecast table was not saved: ") + saved.error());
    return saved.isOk();
}

bool ChartExportActions::copyTable(const ForecastView *view) const
{
    const QString table = shownValues(view, &ForecastTable::tabSeparated);
    if (table.isEmpty()) {
        warningPrintEx(
            lcPicture, QStringLiteral("-> WARNING: the forecast table was not copied: nothing was read off the chart"));
        // Sent for this outcome only; a clipboard failure further down goes to the log alone.
        Q_EMIT notice(nothingRead());
        return false;
    }
    const Outcome copied = ChartExport::copyText(table);
    if (!copied.isOk())
        warningPrintEx(lcPicture, QStringLiteral("-> WARNING: the forecast table was not copied: ") + copied.error());
    return copied.isOk();
}

bool ChartExportActions::copy(const ForecastView *view) const
{
    const Outcome copied = ChartExport::copy(shownChart(view).image());
    if (!copied.isOk())
        warningPrintEx(lcPicture, QStringLiteral("-> WARNING: the chart was not copied: ") + copied.error());
    return copied.isOk();
}

// Table follows from the function passed in: QByteArray for csv, QString for tabSeparated. The
// definition can stay in this source file because only the members here use it.
template <typename Table>
Table ChartExportActions::shownValues(
    const ForecastView *view, Table (*tableOf)(const ChartReading &, const QDateTime &))
{
    // The readings count hours from the run, so without the run's time no row could be dated. The
    // empty value returned here is what both callers test with isEmpty().
    if (!view || !view->chartShown() || !view->values().run())
        return {};
    return tableOf(view->values().reading(), *view->values().run());
}

QUrl ChartExportActions::proposedFile() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The empty name needs its own test: QDir takes an empty path as the working directory, which
    // would pass exists().
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock.nowMillis());
    return QUrl::fromLocalFile(QDir(folder).filePath(ChartExport::fileName(m_state.cityName(), now)));
}
