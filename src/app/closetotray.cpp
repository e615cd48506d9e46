/*
 * An event filter on the window turns its close into a hide, and the tray's availability signal
 * undoes that hide when the tray goes.
 */
#include "closetotray.h"

#include "desktopchoices.h"
#include "log.h"
#include "raisewindow.h"
#include "trayregistration.h"

#include <QEvent>
#include <QWindow>

CloseToTray::CloseToTray(QWindow *window, const DesktopChoices &choices, const TrayRegistration &tray, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_choices(choices)
    , m_tray(tray)
{
    m_window->installEventFilter(this);
    connect(&m_tray, &TrayRegistration::availableChanged, this, [this] {
        // A window still on screen is left alone, and the QPointer is null once the window is
        // destroyed.
        if (!m_tray.available() && m_window && !m_window->isVisible()) {
            debugPrintEx(lcDesktop, QStringLiteral("-> The tray has gone: the window comes back"));
            raiseWindow(m_window);
        }
    });
}

bool CloseToTray::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Close || !m_choices.closeToTray() || !m_tray.available())
        return false;
    // Returning true only stops the event here; ignoring it is what tells Qt that the close was
    // refused.
    event->ignore();
    debugPrintEx(lcDesktop, QStringLiteral("-> The window closes to the tray"));
    m_window->hide();
    return true;
}
