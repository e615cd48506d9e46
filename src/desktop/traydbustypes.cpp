/*
 * Turns the tray's values into D-Bus arguments and back. Each pair of operators writes and reads
 * the same fields in the same order, and that order is the wire signature: a change to one
 * operator has to be made in the other, and in what the protocol expects. Qt D-Bus finds the
 * operators through registerAll, and fromImage prepares the pixels that SniPixmap carries.
 */
#include "traydbustypes.h"

#include <QDBusMetaType>
#include <QtEndian>

SniPixmap SniPixmap::fromImage(const QImage &image)
{
    // Whatever format the image has, from here on a pixel is one 32-bit value 0xAARRGGBB with its
    // colours not premultiplied by alpha.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // Four bytes a pixel: a 22 by 22 picture takes 1936. The buffer starts uninitialized, as the
    // loops below fill all of it. A null image gives 0 by 0 and no bytes.
    SniPixmap pixmap { argb.width(), argb.height(), QByteArray(argb.width() * argb.height() * 4, Qt::Uninitialized) };
    auto *out = reinterpret_cast<quint32 *>(pixmap.pixels.data());
    for (int y = 0; y < argb.height(); ++y) {
        // Rows are fetched one at a time because an image may pad its scan lines, while the output
        // is packed.
        const auto *row = reinterpret_cast<const quint32 *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            *out++ = qToBigEndian(row[x]);
    }
    return pixmap;
}

QDBusArgument &operator<<(QDBusArgument &argument, const SniPixmap &pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniPixmap &pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
    argument.endStructure();
    return argument;
}

// The pictures go out through the SniPixmap operator, one structure for each element of the array.
QDBusArgument &operator<<(QDBusArgument &argument, const SniToolTip &toolTip)
{
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniToolTip &toolTip)
{
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.text;
    argument.endStructure();
    return argument;
}

// Recursive by way of the variants: marshalling a child comes back to this operator, and a row
// without children ends it.
QDBusArgument &operator<<(QDBusArgument &argument, const MenuLayoutItem &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    // The element type is named up front, so an empty list of children still has the signature av.
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const MenuLayoutItem &child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, MenuLayoutItem &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    // The target may have been used before; without this, the children read would be added to its
    // old ones.
    item.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // The variant holds the child still marshalled; the cast reads it with this same operator,
        // one level deeper.
        item.children.append(qdbus_cast<MenuLayoutItem>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const MenuItemProperties &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, MenuItemProperties &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

// The names travel without values, as these properties are gone from the row.
QDBusArgument &operator<<(QDBusArgument &argument, const MenuItemKeys &item)
{
    argument.beginStructure();
    argument << item.id << item.names;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, MenuItemKeys &item)
{
    argument.beginStructure();
    argument >> item.id >> item.names;
    argument.endStructure();
    return argument;
}

// The data is a QDBusVariant, so it is written as a variant (v) whatever type it holds.
QDBusArgument &operator<<(QDBusArgument &argument, const MenuEvent &event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, MenuEvent &event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

// A list needs an entry of its own besides its element's, since Qt D-Bus looks up each type
// separately.
void TrayDBusTypes::registerAll()
{
    qDBusRegisterMetaType<SniPixmap>();
    qDBusRegisterMetaType<SniPixmaps>();
    qDBusRegisterMetaType<SniToolTip>();
    qDBusRegisterMetaType<MenuLayoutItem>();
    qDBusRegisterMetaType<MenuItemProperties>();
    qDBusRegisterMetaType<MenuItemPropertiesList>();
    qDBusRegisterMetaType<MenuItemKeys>();
    qDBusRegisterMetaType<MenuItemKeysList>();
    qDBusRegisterMetaType<MenuEvent>();
    qDBusRegisterMetaType<MenuEvents>();
}
