#pragma once

#include <QObject>

// Holds the answers given to it back until it opens: a test says in which order answers arrive.
// An answer whose gate is open already goes out as it would without one.
class StandInGate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isOpen() const { return m_open; }
    void open();

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};
