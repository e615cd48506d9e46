#pragma once

#include <QDBusArgument>
#include <QDBusVariant>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>

// The values that the tray's two D-Bus interfaces carry, with their marshalling: the
// StatusNotifierItem's pictures and tooltip, the com.canonical.dbusmenu layout and events.

// One picture of an icon, a(iiay)'s element: ARGB32 pixels in network byte order, row by row.
struct SniPixmap {
    int width = 0;
    int height = 0;
    QByteArray pixels;

    static SniPixmap fromImage(const QImage &image);
};
using SniPixmaps = QList<SniPixmap>;

// (sa(iiay)ss): an icon's name, its pictures, the heading and the text.
struct SniToolTip {
    QString iconName;
    SniPixmaps pixmaps;
    QString title;
    QString text;
};

// (ia{sv}av): a menu row's id, its properties, and its children, each a variant of the same.
struct MenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<MenuLayoutItem> children;
};

// (ia{sv}): a row's id and properties.
struct MenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using MenuItemPropertiesList = QList<MenuItemProperties>;

// (ias): a row's id and the names of properties it lost.
struct MenuItemKeys {
    int id = 0;
    QStringList names;
};
using MenuItemKeysList = QList<MenuItemKeys>;

// (isvu): what happened to a row ("clicked", "hovered", …), with its data and time.
struct MenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using MenuEvents = QList<MenuEvent>;

Q_DECLARE_METATYPE(SniPixmap)
Q_DECLARE_METATYPE(SniToolTip)
Q_DECLARE_METATYPE(MenuLayoutItem)
Q_DECLARE_METATYPE(MenuItemProperties)
Q_DECLARE_METATYPE(MenuItemKeys)
Q_DECLARE_METATYPE(MenuEvent)

QDBusArgument &operator<<(QDBusArgument &argument, const SniPixmap &pixmap);
const QDBusArgument &operator>>(const QDBusArgument &argument, SniPixmap &pixmap);
QDBusArgument &operator<<(QDBusArgument &argument, const SniToolTip &toolTip);
const QDBusArgument &operator>>(const QDBusArgument &argument, SniToolTip &toolTip);
QDBusArgument &operator<<(QDBusArgument &argument, const MenuLayoutItem &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, MenuLayoutItem &item);
QDBusArgument &operator<<(QDBusArgument &argument, const MenuItemProperties &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, MenuItemProperties &item);
QDBusArgument &operator<<(QDBusArgument &argument, const MenuItemKeys &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, MenuItemKeys &item);
QDBusArgument &operator<<(QDBusArgument &argument, const MenuEvent &event);
const QDBusArgument &operator>>(const QDBusArgument &argument, MenuEvent &event);

namespace TrayDBusTypes {

// Makes the types known to Qt D-Bus; before an object that shows them is exported. Once is enough,
// more is harmless.
void registerAll();

} // namespace TrayDBusTypes
