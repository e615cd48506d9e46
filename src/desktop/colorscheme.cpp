#include "colorscheme.h"

#include "desktopbus.h"
#include "log.h"

#include <QDBusMessage>
#include <QMetaType>

#include <utility>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// The portal's values of the setting; 0 is no preference.
constexpr uint preferDark = 1;
constexpr uint preferLight = 2;

QString schemeName(uint scheme)
{
    switch (scheme) {
    case preferDark:
        return QStringLiteral("dark");
    case preferLight:
        return QStringLiteral("light");
    default:
        return QStringLiteral("no preference");
    }
}

// What a D-Bus variant holds; nothing when it is none.
QVariant unwrapped(const QVariant &variant)
{
    return variant.value<QDBusVariant>().variant();
}

// An answer not understood, as the log shows it: its D-Bus type and its text.
QString describe(const QVariant &value)
{
    return QString::fromLatin1(value.typeName() ? value.typeName() : "nothing") + QLatin1Char(' ')
        + loggable(value.toString());
}

} // namespace

ColorScheme::ColorScheme(QObject *parent)
    : QObject(parent)
{
}

void ColorScheme::ask()
{
    if (!DesktopBus::connected())
        return;
    // No sender named: a named one would make Qt ask the bus for its owner there and then, a call
    // that waits on the GUI thread. Only the portal sends this signal on its path.
    DesktopBus::connection().connect(QString(), portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
        SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read
        = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    read << appearance << colorSchemeKey;
    DesktopBus::call(read, this, [this](const QDBusMessage &reply) { answered(reply); });
}

void ColorScheme::answered(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage) {
        debugPrintEx(lcDesktop,
            QStringLiteral("-> The desktop's colour scheme is unknown (") + loggable(reply.errorName())
                + QStringLiteral("): the light theme"));
        return setDark(false);
    }
    // Read gives the setting's value inside one more variant than the signal does.
    take(unwrapped(unwrapped(reply.arguments().value(0))));
}

void ColorScheme::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group == appearance && key == colorSchemeKey)
        take(value.variant());
}

void ColorScheme::take(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<uint>() || value.toUInt() > preferLight) {
        if (!std::exchange(m_oddValueLogged, true))
            warningPrintEx(lcDesktop,
                QStringLiteral("-> WARNING: the desktop's colour scheme is not understood, the theme is light: ")
                    + describe(value));
        return setDark(false);
    }
    const uint scheme = value.toUInt();
    debugPrintEx(lcDesktop, QStringLiteral("-> The desktop's colour scheme: ") + schemeName(scheme));
    setDark(scheme == preferDark);
}

void ColorScheme::setDark(bool dark)
{
    if (std::exchange(m_dark, dark) != dark)
        Q_EMIT darkChanged();
}
