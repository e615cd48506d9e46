/*
 * Answers a tray host's menu calls out of one list of rows. setRows replaces the list and signals
 * a new revision, upon which the host can fetch the layout again; rows and root alike are
 * described by properties(). Events come back through handle(), which turns a click into the
 * clicked signal. Ids arrive from another process, so each slot checks them with known() before a
 * row is looked up.
 */
#include "dbusmenu.h"

#include "desktopbus.h"

DBusMenu::DBusMenu(QObject *parent)
    : QObject(parent)
{
    TrayDBusTypes::registerAll();
}

bool DBusMenu::exportOnBus()
{
    return DesktopBus::exportObject(QLatin1String(path), this);
}

void DBusMenu::setRows(const QList<Row> &rows)
{
    m_rows = rows;
    // The revision goes up before the signal, so a GetLayout made in answer to it returns the
    // number just announced: it starts at 1, and the first setRows announces 2. Parent 0 means the
    // whole menu changed.
    Q_EMIT LayoutUpdated(++m_revision, 0);
}

// `id` must be known: any id but 0 indexes m_rows unchecked.
QVariantMap DBusMenu::properties(int id, const QStringList &names) const
{
    QVariantMap all;
    if (id == 0) {
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (const Row &row = m_rows.at(id - 1); row.separator) {
        all.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        // An underscore in a label marks the next letter as the row's key: a place's own stays itself.
        all.insert(QStringLiteral("label"), QString(row.label).replace(u'_', QStringLiteral("__")));
        all.insert(QStringLiteral("enabled"), row.enabled);
    }
    if (names.isEmpty())
        return all;
    // Names that the row lacks are left out rather than answered with empty values.
    QVariantMap named;
    for (const QString &name : names)
        if (all.contains(name))
            named.insert(name, all.value(name));
    return named;
}

uint DBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames, MenuLayoutItem &layout)
{
    if (!known(parentId)) {
        unknownId(parentId);
        return m_revision;
    }
    layout = { parentId, properties(parentId, propertyNames), {} };
    // Rows have no children, so a recursion depth of 1, a greater one and -1 (no limit) all give
    // the same layout; 0 gives the root alone.
    if (parentId == 0 && recursionDepth != 0)
        for (int id = 1; id <= m_rows.size(); ++id)
            layout.children.append({ id, properties(id, propertyNames), {} });
    return m_revision;
}

// Unknown ids are skipped without an error, so the answer may be shorter than `ids`.
MenuItemPropertiesList DBusMenu::GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames)
{
    MenuItemPropertiesList found;
    for (const int id : ids)
        if (known(id))
            found.append({ id, properties(id, propertyNames) });
    return found;
}

QDBusVariant DBusMenu::GetProperty(int id, const QString &name)
{
    if (!known(id)) {
        unknownId(id);
        return {};
    }
    return QDBusVariant(properties(id, {}).value(name));
}

void DBusMenu::Event(int id, const QString &eventId, const QDBusVariant &, uint)
{
    if (!handle(id, eventId))
        unknownId(id);
}

// One unknown id does not stop the others: each known one is still handled, in order.
QList<int> DBusMenu::EventGroup(const MenuEvents &events)
{
    QList<int> idErrors;
    for (const MenuEvent &event : events)
        if (!handle(event.id, event.eventId))
            idErrors.append(event.id);
    return idErrors;
}

// The rows never change as the menu opens: nothing to update.
bool DBusMenu::AboutToShow(int id)
{
    if (!known(id))
        unknownId(id);
    return false;
}

QList<int> DBusMenu::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
{
    for (const int id : ids)
        if (!known(id))
            idErrors.append(id);
    return {};
}

bool DBusMenu::handle(int id, const QString &eventId)
{
    if (!known(id))
        return false;
    // Other events, and clicks on the root, a separator or a disabled row, count as handled but
    // emit nothing. Id 3 clicked emits clicked(2).
    if (id > 0 && eventId == QLatin1String("clicked")) {
        const Row &row = m_rows.at(id - 1);
        if (row.enabled && !row.separator)
            Q_EMIT clicked(id - 1);
    }
    return true;
}

// The error reply takes the place of the slot's return value, so what a slot returns after this
// never reaches the caller. A direct call from within the program has nobody to reply to.
void DBusMenu::unknownId(int id)
{
    if (calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu row has the id %1").arg(id));
}
