#include "statusnotifieritem.h"

#include "desktopbus.h"

StatusNotifierItem::StatusNotifierItem(
    const QString &id, const QString &title, const QString &menuPath, QObject *parent)
    : QObject(parent)
    , m_id(id)
    , m_title(title)
    , m_menu(menuPath)
{
    TrayDBusTypes::registerAll();
}

bool StatusNotifierItem::exportOnBus()
{
    return DesktopBus::exportObject(QLatin1String(path), this);
}

void StatusNotifierItem::setIcon(const QList<QImage> &sizes)
{
    m_icon.clear();
    for (const QImage &image : sizes)
        m_icon.append(SniPixmap::fromImage(image));
    Q_EMIT NewIcon();
}

void StatusNotifierItem::setToolTip(const QString &title, const QString &text)
{
    if (title == m_toolTip.title && text == m_toolTip.text)
        return;
    m_toolTip.title = title;
    m_toolTip.text = text;
    Q_EMIT NewToolTip();
}

void StatusNotifierItem::Activate(int, int)
{
    Q_EMIT activated();
}

// The middle button, the menu's own button and the wheel have nothing of their own to do: the
// host opens the exported menu itself.
void StatusNotifierItem::SecondaryActivate(int, int)
{
}

void StatusNotifierItem::ContextMenu(int, int)
{
}

void StatusNotifierItem::Scroll(int, const QString &)
{
}
