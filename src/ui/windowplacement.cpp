/*
 * Carries a window's placement from one run to the next through a small JSON file. restore() reads
 * and applies it, then connects track() to the window's geometry signals and save() to the
 * application's quit. Between them stands m_normalGeometry, which track() updates and save()
 * writes.
 */
#include "windowplacement.h"

#include "log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

namespace {
// How much of the window's title strip must lie on a screen for the window to be reachable.
constexpr int reachableStrip = 40;
} // namespace

WindowPlacement::WindowPlacement(QString filePath, QObject *parent)
    : QObject(parent), m_filePath(std::move(filePath))
{
}

QString WindowPlacement::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/window.json");
}

std::optional<WindowPlacement::Placement> WindowPlacement::read(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Text that is not a JSON object gives an empty one, and missing numbers read as 0. A damaged
    // file therefore fails the size test below, while a missing x or y just means 0.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    const QRect geometry(object.value(QLatin1String("x")).toInt(), object.value(QLatin1String("y")).toInt(),
                         object.value(QLatin1String("width")).toInt(), object.value(QLatin1String("height")).toInt());
    if (geometry.width() <= 0 || geometry.height() <= 0)
        return std::nullopt;
    return Placement{geometry, object.value(QLatin1String("maximized")).toBool()};
}

bool WindowPlacement::isOnScreen(const QRect &geometry)
{
    const QRect titleStrip(geometry.x(), geometry.y(), geometry.width(), reachableStrip);
    const auto screens = QGuiApplication::screens();
    // One screen alone must hold 40 by 20 pixels of the strip. With an available area starting at
    // 0,0, a window at y = -20 keeps 20 rows and passes; at y = -21 it keeps 19 and fails.
    return std::any_of(screens.cbegin(), screens.cend(), [&](const QScreen *screen) {
        const QRect overlap = screen->availableGeometry().intersected(titleStrip);
        return overlap.width() >= reachableStrip && overlap.height() >= reachableStrip / 2;
    });
}

void WindowPlacement::restore(QWindow *window)
{
    m_window = window;
    if (const auto placement = read(m_filePath)) {
        if (isOnScreen(placement->geometry))
            window->setGeometry(placement->geometry);
        else
            window->resize(placement->geometry.size());
        if (placement->maximized)
            window->setWindowStates(Qt::WindowMaximized);
    }
    // Taken before the signals are connected, so a window that is never moved still has a geometry
    // to save.
    m_normalGeometry = window->geometry();
    for (const auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(window, signal, this, &WindowPlacement::track);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowPlacement::save);
}

void WindowPlacement::track()
{
    // A maximised window's geometry is the screen's; what comes back later is the normal one.
    if (m_window && m_window->windowStates() == Qt::WindowNoState)
        m_normalGeometry = m_window->geometry();
}

void WindowPlacement::save() const
{
    if (!m_window)
        return;
    // The geometry is the last normal one, but the maximised flag is read from the window now, at
    // the time of saving.
    const QJsonObject object{
        {QStringLiteral("x"), m_normalGeometry.x()},
        {QStringLiteral("y"), m_normalGeometry.y()},
        {QStringLiteral("width"), m_normalGeometry.width()},
        {QStringLiteral("height"), m_normalGeometry.height()},
        {QStringLiteral("maximized"), m_window->windowStates().testFlag(Qt::WindowMaximized)},
    };
    // QSaveFile replaces the target only on commit(), so a failed write leaves the previous
    // placement intact.
    QSaveFile file(m_filePath);
    // The folder is created first because opening the file does not create it; the chain stops at
    // the first step that fails.
    const bool saved = QDir().mkpath(QFileInfo(m_filePath).absolutePath()) && file.open(QIODevice::WriteOnly)
        && file.write(QJsonDocument(object).toJson(QJsonDocument::Compact)) >= 0 && file.commit();
    if (!saved)
        warningPrintEx(lcSettings, QStringLiteral("<!> Could not save the window's placement to %1: %2").arg(m_filePath, file.errorString()));
}
