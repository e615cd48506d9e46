#pragma once

#include "traydbustypes.h"

#include <QDBusContext>
#include <QObject>

// A flat menu exported as com.canonical.dbusmenu, the menu that the tray's host shows for the
// item: rows of text (each enabled or not) and separators. Row i has the id i + 1; the root is 0.
class DBusMenu : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")

    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QString TextDirection READ textDirection)

public:
    struct Row {
        QString label;
        bool enabled = true;
        bool separator = false;
    };

    static constexpr const char *path = "/MenuBar";

    explicit DBusMenu(QObject *parent = nullptr);

    // Exports the menu on the session bus; false when it cannot be.
    bool exportOnBus();

    uint version() const { return 3; }
    QString status() const { return QStringLiteral("normal"); }
    QString textDirection() const { return QStringLiteral("ltr"); }

    const QList<Row> &rows() const { return m_rows; }
    // The menu's rows from now on; the host is told its layout changed.
    void setRows(const QList<Row> &rows);

public Q_SLOTS:
    Q_SCRIPTABLE uint GetLayout(
        int parentId, int recursionDepth, const QStringList &propertyNames, MenuLayoutItem &layout);
    Q_SCRIPTABLE MenuItemPropertiesList GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames);
    Q_SCRIPTABLE QDBusVariant GetProperty(int id, const QString &name);
    Q_SCRIPTABLE void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp);
    Q_SCRIPTABLE QList<int> EventGroup(const MenuEvents &events);
    Q_SCRIPTABLE bool AboutToShow(int id);
    Q_SCRIPTABLE QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors);

Q_SIGNALS:
    Q_SCRIPTABLE void LayoutUpdated(uint revision, int parent);
    Q_SCRIPTABLE void ItemsPropertiesUpdated(
        const MenuItemPropertiesList &updatedProps, const MenuItemKeysList &removedProps);
    // A text row was clicked: its index among the rows.
    void clicked(int row);

private:
    bool known(int id) const { return id >= 0 && id <= m_rows.size(); }
    // The properties of the row (or root) `id`, those named alone unless `names` is empty.
    QVariantMap properties(int id, const QStringList &names) const;
    // Handles one event; false for an id that names no row.
    bool handle(int id, const QString &eventId);
    void unknownId(int id);

    QList<Row> m_rows;
    uint m_revision = 1;
};
