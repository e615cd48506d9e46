#include "windowplacement.h"

#include "log.h"
#include "userfiles.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {
// How much of the window's title strip must lie on a screen for the window to be reachable.
constexpr int reachableStrip = 40;
// No screen reaches this far; numbers are clamped to it before they become ints, so that a place
// plus a size stays well inside int.
constexpr double numberLimit = 1'000'000;
// A placement is a few dozen bytes; a larger file is not read at all.
constexpr qint64 maxFileBytes = 64 * 1024;
// A drag or a resize moves the window many times a second: it is written once it has rested.
constexpr int restMs = 500;

// A member as a whole number within ±numberLimit; nothing when it is missing, not a number or
// not finite.
std::optional<int> number(const QJsonObject &object, QLatin1String name)
{
    const QJsonValue value = object.value(name);
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return qRound(std::clamp(value.toDouble(), -numberLimit, numberLimit));
}

// How much of the window's title strip lies on the screen, or 0 when too little of it to see and
// grab.
qint64 reachableArea(const QRect &geometry, const QRect &screen)
{
    const QRect overlap = screen.intersected(QRect(geometry.topLeft(), QSize(geometry.width(), reachableStrip)));
    if (overlap.width() < reachableStrip || overlap.height() < reachableStrip / 2)
        return 0;
    return qint64(overlap.width()) * overlap.height();
}

// A remembered size bounded by a screen's available area, yet never below the minimum.
QSize fitted(const QSize &size, const QRect &screen)
{
    return size.boundedTo(screen.size()).expandedTo(WindowPlacement::minimumSize);
}
} // namespace

WindowPlacement::WindowPlacement(QString filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(std::move(filePath))
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(restMs);
    connect(&m_rest, &QTimer::timeout, this, &WindowPlacement::save);
}

QString WindowPlacement::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/window.json");
}

std::optional<WindowPlacement::Placement> WindowPlacement::placementFor(
    const QByteArray &json, const QList<QRect> &screens)
{
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    const auto width = number(object, QLatin1String("width"));
    const auto height = number(object, QLatin1String("height"));
    if (!width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    const QSize remembered(*width, *height);
    Placement placement { remembered, std::nullopt, object.value(QLatin1String("maximized")).toBool() };

    // The window lands on the screen that holds the most of its title strip, once its
    // size is fitted to that screen.
    const auto x = number(object, QLatin1String("x"));
    const auto y = number(object, QLatin1String("y"));
    if (x && y) {
        qint64 largest = 0;
        for (const QRect &screen : screens) {
            const QRect geometry(QPoint(*x, *y), fitted(remembered, screen));
            if (const qint64 area = reachableArea(geometry, screen); area > largest) {
                largest = area;
                placement.size = geometry.size();
                placement.position = geometry.topLeft();
            }
        }
    }
    if (!placement.position)
        placement.size = screens.isEmpty() ? remembered.expandedTo(minimumSize) : fitted(remembered, screens.first());
    return placement;
}

void WindowPlacement::restore(QWindow *window)
{
    m_window = window;
    const UserFiles::ReadResult file = UserFiles::readRegularFile(m_filePath, maxFileBytes);
    if (file.status == UserFiles::ReadResult::Status::Refused)
        warningPrintEx(lcSettings,
            QStringLiteral("-> WARNING: the window's placement in %1 is ignored: %2")
                .arg(loggable(m_filePath), loggable(file.error)));
    if (file.status == UserFiles::ReadResult::Status::Read) {
        QList<QRect> screens;
        for (const QScreen *screen : QGuiApplication::screens())
            screens.append(screen->availableGeometry());
        if (const auto placement = placementFor(file.bytes, screens)) {
            if (placement->position)
                window->setGeometry(QRect(*placement->position, placement->size));
            else
                window->resize(placement->size);
            if (placement->maximized)
                window->setWindowStates(Qt::WindowMaximized);
        }
    }
    m_normalGeometry = window->geometry();
    m_saved = file.bytes;
    for (const auto signal :
        { &QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged })
        connect(window, signal, this, &WindowPlacement::track);
    connect(window, &QWindow::windowStateChanged, this, &WindowPlacement::track);
    // A change that has not rested yet is written on the way out.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowPlacement::save);
}

void WindowPlacement::track()
{
    // A maximised window's geometry is the screen's; what comes back later is the normal one.
    if (m_window && m_window->windowStates() == Qt::WindowNoState)
        m_normalGeometry = m_window->geometry();
    m_rest.start();
}

QByteArray WindowPlacement::text() const
{
    const QJsonObject object {
        { QStringLiteral("x"), m_normalGeometry.x() },
        { QStringLiteral("y"), m_normalGeometry.y() },
        { QStringLiteral("width"), m_normalGeometry.width() },
        { QStringLiteral("height"), m_normalGeometry.height() },
        { QStringLiteral("maximized"), m_window->windowStates().testFlag(Qt::WindowMaximized) },
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void WindowPlacement::save()
{
    m_rest.stop();
    if (!m_window)
        return;
    const QByteArray placement = text();
    if (placement == m_saved)
        return;
    if (const auto failure = UserFiles::writePrivately(m_filePath, placement)) {
        warningPrintEx(lcSettings,
            QStringLiteral("<!> Could not save the window's placement to %1: %2")
                .arg(loggable(m_filePath), loggable(*failure)));
        return;
    }
    m_saved = placement;
}
