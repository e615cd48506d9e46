#pragma once

class QWindow;

// Brings the window to the front, shown (from the tray too) and out of the task bar in the state
// it had there: normal or maximised. For a later start, the tray and a click on a notice alike.
void raiseWindow(QWindow *window);
