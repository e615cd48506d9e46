/*
 * Turns the shown chart into a file name, a PNG file or clipboard content. Each operation that can
 * fail returns an Outcome carrying a text, and an empty chart is refused before a file or the
 * clipboard is touched.
 */
#include "chartexport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>

#include <functional>

QString ChartExport::fileName(const QString &place, const QDateTime &localTime)
{
    // Characters that Windows refuses, path separators, controls and blanks; runs of them give
    // one hyphen, and none is left at either end.
    static const QRegularExpression refused(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f\s]+)"));
    QString safePlace = place.trimmed();
    safePlace.replace(refused, QStringLiteral("-"));
    // Dots go along with hyphens, in whatever mix they stand: "../Bern:" becomes "..-Bern-" above,
    // then "Bern". A place of dots alone ends up empty, and the name then goes without its part
    // and hyphen.
    while (safePlace.startsWith(QLatin1Char('-')) || safePlace.startsWith(QLatin1Char('.')))
        safePlace.remove(0, 1);
    while (safePlace.endsWith(QLatin1Char('-')) || safePlace.endsWith(QLatin1Char('.')))
        safePlace.chop(1);
    QString name = QStringLiteral("meteogram-");
    if (!safePlace.isEmpty())
        name += safePlace + QLatin1Char('-');
    return name + localTime.toString(QStringLiteral("yyyyMMdd-HHmm")) + QStringLiteral(".png");
}

Outcome ChartExport::save(const QByteArray &png, const QString &path)
{
    if (png.isEmpty())
        return Outcome::fail(QStringLiteral("no chart is shown"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Outcome::fail(path + QStringLiteral(": ") + file.errorString());
    // The bytes go to a temporary file that commit() renames to `path`; after a short write the
    // commit is skipped and the temporary file is discarded.
    if (file.write(png) != png.size() || !file.commit())
        return Outcome::fail(path + QStringLiteral(": ") + file.errorString());
    return Outcome::ok({});
}

namespace {

// Runs `put` before returning, so the callers' lambdas can capture their arguments by reference.
Outcome toClipboard(const std::function<void(QClipboard &)> &put)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return Outcome::fail(QStringLiteral("there is no clipboard"));
    put(*clipboard);
    return Outcome::ok({});
}

} // namespace

Outcome ChartExport::copy(const QImage &image)
{
    if (image.isNull())
        return Outcome::fail(QStringLiteral("no chart is shown"));
    return toClipboard([&image](QClipboard &clipboard) { clipboard.setImage(image); });
}

Outcome ChartExport::copyText(const QString &text)
{
    return toClipboard([&text](QClipboard &clipboard) { clipboard.setText(text); });
}
