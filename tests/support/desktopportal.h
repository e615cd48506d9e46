#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QVariant>

// The XDG desktop portal's settings, as a test or the screenshots need them: "color-scheme" of
// "org.freedesktop.appearance" read as the test says, and its changes announced when the test
// says. Registered as org.freedesktop.portal.Desktop on the connection it is given.
class DesktopPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    enum class Answer { Value, Error, Never };

    explicit DesktopPortal(QDBusConnection connection, QObject *parent = nullptr);
    // On a connection of its own to the bus at that address (a test's private bus), apart from
    // the application's connection.
    explicit DesktopPortal(const QByteArray &busAddress, QObject *parent = nullptr);
    ~DesktopPortal() override;

    // Whether the bus was reached and the name and the object could be registered.
    bool registered() const { return m_registered; }
    // Read answers this value (inside a variant inside a variant, as the portal does).
    void answer(const QVariant &value);
    // Read answers an error, or nothing at all.
    void answer(Answer answer);
    // Announces a new value of the colour scheme, as the portal does when the user changes it.
    void change(const QVariant &value);
    // The Read calls so far, as "namespace key".
    const QStringList &reads() const { return m_reads; }

public Q_SLOTS:
    QDBusVariant Read(const QString &group, const QString &key);

Q_SIGNALS:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    QDBusConnection m_connection;
    bool m_registered = false;
    Answer m_answer = Answer::Value;
    QVariant m_value;
    QStringList m_reads;
};
