#pragma once

#include <QObject>

class QScreen;
class QWindow;
class SingleShotTimer;

// When the home screen builds again: on the next turn of the event loop, once however often it
// was asked for in this turn (a city choice and its save, say, give one build and so one load).
// Changes of the window's media data ask for a build too: a maximise, a move to another screen
// or a rotation at once, the steps of an interactive resize once the size has rested (one load
// for a drag, not one per step).
class BuildScheduler : public QObject {
    Q_OBJECT
public:
    // `rest` measures how long the window's size has rested.
    explicit BuildScheduler(SingleShotTimer &rest, QObject *parent = nullptr);

    // From now on the changes of this window's media data ask for builds.
    void watch(QWindow *window);
    // One build, on the next turn.
    void schedule();

Q_SIGNALS:
    // The build asked for is due now; it takes the window as it is now.
    void due();

private:
    void watchScreen(QScreen *screen);
    void run();

    SingleShotTimer &m_rest;
    bool m_scheduled = false;
    QMetaObject::Connection m_orientation;
};
