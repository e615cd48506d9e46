#pragma once

#include <QObject>
#include <QSet>
#include <QString>

// Notices on the desktop through its notification server (org.freedesktop.Notifications), under
// the application's name and icon, each with one action that opens the window. Without a server
// (none on the bus, no bus at all, or one that has gone or does not answer in time) nothing
// shows and nothing waits: the first failure of a run is logged, the later ones are not.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QObject *parent = nullptr);

    // Shows `text` as a notice's summary.
    void notify(const QString &text);

Q_SIGNALS:
    // The user clicked one of this application's notices or its action.
    void activated();

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    // Follows the server's signals, from the first notice on.
    void listen();
    void failed(const QString &why);

    // The notices that the server shows now: only their clicks are ours.
    QSet<uint> m_shown;
    bool m_listening = false;
    bool m_failureLogged = false;
};
