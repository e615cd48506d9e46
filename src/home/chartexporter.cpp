/*
 * Takes the image out of a view and hands it to ChartExport, as PNG data for a file or as an image
 * for the clipboard. Either way a failed Outcome becomes a log warning and a false result. The
 * proposed file is only an address; nothing is written until save().
 */
#include "chartexporter.h"

#include "chartexport.h"
#include "clock.h"
#include "forecaststate.h"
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

} // namespace

ChartExporter::ChartExporter(const ForecastState &state, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_clock(clock)
{
}

bool ChartExporter::save(const ForecastView *view, const QUrl &file) const
{
    // A URL that is not a local file fails here, before the view is looked at.
    const Outcome saved = file.isLocalFile() ? ChartExport::save(shownChart(view).png(), file.toLocalFile())
                                             : Outcome::fail(file.toString() + QStringLiteral(" is not a local file"));
    if (!saved.isOk())
        warningPrintEx(lcPicture, QStringLiteral("-> WARNING: the chart was not saved: ") + saved.error());
    return saved.isOk();
}

bool ChartExporter::copy(const ForecastView *view) const
{
    const Outcome copied = ChartExport::copy(shownChart(view).image());
    if (!copied.isOk())
        warningPrintEx(lcPicture, QStringLiteral("-> WARNING: the chart was not copied: ") + copied.error());
    return copied.isOk();
}

QUrl ChartExporter::proposedFile() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The empty text is tested first because QDir takes it for the current directory, which would
    // pass as an existing folder.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock.nowMillis());
    return QUrl::fromLocalFile(QDir(folder).filePath(ChartExport::fileName(m_state.cityName(), now)));
}
