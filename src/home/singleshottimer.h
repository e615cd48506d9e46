#pragma once

#include <QObject>

#include <chrono>

// A wait that ends once: timeout() follows start()'s wait unless stop() or another start() comes
// first. A rule that waits takes one, so that a test can end the wait instead of waiting for it.
class SingleShotTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts the wait anew, whether or not one was running.
    virtual void start(std::chrono::milliseconds wait) = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void timeout();
};
