#pragma once

#include <QQmlApplicationEngine>

class QQuickWindow;

// The window of a later start whose running copy holds the lock but does not answer: it says
// that the application is running but not answering. Closing it (its button, Esc, the window's
// own close) leaves the event loop.
class UnansweredStartNotice {
public:
    // Makes and shows the window; nothing when it cannot be made.
    QQuickWindow *show();

private:
    QQmlApplicationEngine m_engine;
};
