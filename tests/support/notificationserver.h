#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A stand-in for the desktop's notification server (org.freedesktop.Notifications) on a bus of
// the test's own, on a connection of its own: it records every notice it is sent, can leave
// them unanswered, can emit the server's signals, and can go away.
class NotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notice {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    explicit NotificationServer(const QByteArray &busAddress, QObject *parent = nullptr);
    ~NotificationServer() override;

    // Takes the server's name on the bus; false when it could not.
    [[nodiscard]] bool start();
    // Leaves the bus, as a server that quits.
    void vanish();
    // Whether Notify answers; one left unanswered stays so.
    void setAnswering(bool on) { m_answering = on; }

    const QList<Notice> &notices() const { return m_notices; }
    QStringList summaries() const;
    // The id that the latest notice was given.
    uint lastId() const { return m_nextId - 1; }

    // A click on the notice `id`, or on its action `key`.
    void invoke(uint id, const QString &key = QStringLiteral("default"));
    void close(uint id);

    // Waits until everything the application's connection (the session bus of this process) has
    // sent before has reached the server: a bus delivers one sender's messages in order.
    [[nodiscard]] bool roundTrip();

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
        const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    QStringList GetCapabilities();

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_connection;
    QList<Notice> m_notices;
    uint m_nextId = 1;
    bool m_answering = true;
    bool m_registered = false;
};
