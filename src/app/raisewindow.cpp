/*
 * Brings a minimized, hidden or covered window to the front.
 */
#include "raisewindow.h"

#include <QWindow>

void raiseWindow(QWindow *window)
{
    // Clears only the minimized flag, so a maximized window stays maximized.
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}
