// Writes the generated assets into the given assets folder. The same input always gives
// the same bytes, so rerunning it changes nothing that is committed.

#include "appicon.h"
#include "chartmask.h"
#include "citiesdocument.h"
#include "infoicon.h"
#include "legendpainter.h"

#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Returns false so that a writer can report and give up in one statement; main ignores the result
// and picks its own exit code.
bool fail(const QString &message)
{
    QTextStream(stderr) << "meteogram-assetgen: " << message << '\n';
    return false;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile collects the data in a temporary file and replaces the target on commit(), so a
    // failed write leaves an existing asset as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

// Takes the image by value, so setting the resolution does not touch the caller's picture. The
// figure is 72 / 0.0254 = 2834.6 dots per metre, rounded to 2835.
bool writePng(const QString &path, QImage image)
{
    // Fixed 72 dpi: the default follows the screen, which would change the bytes.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

// Expects the folder to exist already, since QSaveFile does not create it; main makes it
// beforehand. Stops at the first icon that fails, and the writer has then printed the reason.
bool writeAppIcons(const QDir &icons)
{
    if (!writeFile(icons.filePath(QStringLiteral("appicon.svg")), AppIcon::svg()))
        return false;
    for (const int size : AppIcon::pngSizes) {
        if (!writePng(icons.filePath(QStringLiteral("appicon_%1.png").arg(size)), AppIcon::paint(size)))
            return false;
    }
    return true;
}

} // namespace

// Exit codes: 2 for a wrong command line, 1 for a missing font, folder, document or failed write,
// 0 when all assets were written. The font is checked before anything is created in the assets
// folder.
int main(int argc, char *argv[])
{
    // Text needs a GUI application, never a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        fail(QStringLiteral("usage: meteogram-assetgen ASSETS_FOLDER"));
        return 2;
    }
    // A substitute font would silently change every text in the pictures.
    const QString family = QFontInfo(QFont(QStringLiteral("DejaVu Sans"))).family();
    if (family != QLatin1String("DejaVu Sans")) {
        fail(QStringLiteral("font DejaVu Sans is missing (got %1): install fonts-dejavu-core").arg(family));
        return 1;
    }

    const QDir assets(arguments[1]);
    // mkpath() also creates missing parents, so the assets folder itself may be new, and it
    // succeeds when the folder is already there.
    for (const QString &folder : { QStringLiteral("images"), QStringLiteral("icons") }) {
        if (!assets.mkpath(folder)) {
            fail(QStringLiteral("cannot create %1").arg(assets.filePath(folder)));
            return 1;
        }
    }
    QImage transparent(16, 16, QImage::Format_ARGB32);
    // Needed because the constructor leaves the pixels undefined.
    transparent.fill(Qt::transparent);

    // Built before the first file is written, so a town outside the grid leaves the existing
    // assets unchanged.
    const Expected<QByteArray> cities = CitiesDocument::json();
    if (!cities.isOk()) {
        fail(QStringLiteral("no cities document: %1").arg(cities.error()));
        return 1;
    }
    // The && chain stops at the first failure, and pictures further down are then not even
    // painted. Files written before that point stay, and the failing writer has already printed
    // its message.
    const bool written = writeFile(assets.filePath(QStringLiteral("cities.json")), cities.value())
        && writePng(assets.filePath(QStringLiteral("images/leg_um_ru_cbase_256.png")), LegendPainter::paint())
        && writePng(assets.filePath(QStringLiteral("images/info.png")), InfoIcon::paint())
        && writePng(assets.filePath(QStringLiteral("images/mgram_mask_540.png")), ChartMask::paint(540))
        && writePng(assets.filePath(QStringLiteral("images/mgram_mask_630.png")), ChartMask::paint(630))
        && writePng(assets.filePath(QStringLiteral("images/transp_mask.png")), transparent)
        && writeAppIcons(QDir(assets.filePath(QStringLiteral("icons"))));
    return written ? 0 : 1;
}
