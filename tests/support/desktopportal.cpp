/*
 * Answers settings reads over D-Bus as the test has chosen beforehand. answer() stores the choice,
 * and Read consults it at each call, after logging the request. change() emits its signal without
 * touching the stored answer, so later reads agree with it only if answer() is called too.
 */
#include "desktopportal.h"

#include <QDBusError>

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");

} // namespace

DesktopPortal::DesktopPortal(QDBusConnection connection, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
{
    // The object goes first, so a client that sees the name can already call it.
    m_registered
        = m_connection.registerObject(path, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        && m_connection.registerService(service);
}

DesktopPortal::DesktopPortal(const QByteArray &busAddress, QObject *parent)
    : DesktopPortal(QDBusConnection::connectToBus(QString::fromLatin1(busAddress), QStringLiteral("desktop")), parent)
{
}

DesktopPortal::~DesktopPortal()
{
    m_connection.unregisterService(service);
    m_connection.unregisterObject(path);
}

void DesktopPortal::answer(const QVariant &value)
{
    m_answer = Answer::Value;
    m_value = value;
}

void DesktopPortal::answer(Answer answer)
{
    m_answer = answer;
}

void DesktopPortal::change(const QVariant &value)
{
    Q_EMIT SettingChanged(appearance, colorScheme, QDBusVariant(value));
}

QDBusVariant DesktopPortal::Read(const QString &group, const QString &key)
{
    m_reads.append(group + QLatin1Char(' ') + key);
    // With a delayed reply Qt drops the empty return value, and the caller waits for its own
    // timeout.
    if (m_answer == Answer::Never) {
        setDelayedReply(true);
        return {};
    }
    if (m_answer == Answer::Error || group != appearance || key != colorScheme) {
        sendErrorReply(
            QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Requested setting not found"));
        return {};
    }
    // A stored 1 goes out as variant(variant(1)): the return type is the outer layer.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(m_value)));
}
