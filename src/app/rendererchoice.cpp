#include "rendererchoice.h"

#include "log.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The variables by which Qt Quick is told its renderer, in the order Qt reads them: the legacy
// name of the scene graph adaptation, its modern name, then the graphics API of the default one.
const char *const rendererVariables[] = { "QMLSCENE_DEVICE", "QT_QUICK_BACKEND", "QSG_RHI_BACKEND" };

// OpenGL renderers that draw on the CPU: Mesa's (llvmpipe, softpipe, and swrast under both of
// its names), Microsoft's OpenGL 1.1 of Windows without a driver, and the WARP device behind
// Mesa's Direct3D 12 driver in WSL.
const char *const softwareRasterisers[]
    = { "llvmpipe", "softpipe", "swrast", "Software Rasterizer", "GDI Generic", "Microsoft Basic Render Driver" };

bool isSoftwareRasteriser(const QString &renderer)
{
    return std::any_of(std::begin(softwareRasterisers), std::end(softwareRasterisers),
        [&renderer](const char *name) { return renderer.contains(QLatin1String(name), Qt::CaseInsensitive); });
}

} // namespace

RendererChoice::RendererChoice(bool switchesToSoftware, QString logLine)
    : m_switchesToSoftware(switchesToSoftware)
    , m_logLine(std::move(logLine))
{
}

std::optional<RendererChoice> RendererChoice::asked(const QProcessEnvironment &environment)
{
    for (const char *variable : rendererVariables) {
        const QString name = QLatin1String(variable);
        const QString value = environment.value(name);
        // Qt takes an empty variable for an unset one.
        if (value.isEmpty())
            continue;
        const QString request = loggable(name + QLatin1Char('=') + value);
        return RendererChoice(false,
            value == QLatin1String("software") ? QStringLiteral("-> Renderer: software (%1)").arg(request)
                                               : QStringLiteral("-> Renderer: as %1 asks").arg(request));
    }
    return std::nullopt;
}

RendererChoice RendererChoice::forOpenGL(const std::optional<QString> &renderer)
{
    if (!renderer)
        return { true, QStringLiteral("-> Renderer: software (no OpenGL)") };
    if (isSoftwareRasteriser(*renderer))
        return { true,
            QStringLiteral("-> Renderer: software (OpenGL is %1, a software rasteriser)").arg(loggable(*renderer)) };
    return { false, QStringLiteral("-> Renderer: OpenGL (%1)").arg(loggable(*renderer)) };
}

void RendererChoice::apply() const
{
    // This takes precedence over Qt's own variables: it is set only when they ask for nothing.
    if (m_switchesToSoftware)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    debugPrintEx(lcScreen, m_logLine);
}
