#include "preferencesstore.h"

#include "jsontext.h"
#include "log.h"
#include "userfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>

namespace {

// Far more than the few settings need; a larger file is no settings file.
constexpr qint64 maxFileBytes = 64 * 1024;
// How many damaged files are kept aside, the newest first.
constexpr int keptCopies = 3;

// The names of a JSON object's members in the order they stand in the text. The text has
// already been checked to be a valid JSON object.
QStringList memberOrder(const QByteArray &text)
{
    QStringList names;
    int depth = 0;
    bool expectKey = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '"') {
            const qsizetype start = i;
            for (++i; i < text.size() && text.at(i) != '"'; ++i) {
                if (text.at(i) == '\\')
                    ++i;
            }
            if (depth == 1 && expectKey) {
                const QJsonDocument token = QJsonDocument::fromJson('[' + text.mid(start, i - start + 1) + ']');
                names.append(token.array().at(0).toString());
                expectKey = false;
            }
        } else if (c == '{' || c == '[') {
            ++depth;
            expectKey = (c == '{' && depth == 1);
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            expectKey = true;
        }
    }
    return names;
}

void warnNotSaved(const QString &filePath, const QString &reason)
{
    warningPrintEx(lcSettings,
        QStringLiteral("<!> Could not save the preferences to %1: %2").arg(loggable(filePath), loggable(reason)));
}

} // namespace

PreferencesStore::PreferencesStore(QString filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(std::move(filePath))
{
}

QString PreferencesStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.json");
}

void PreferencesStore::open(QObject *context, std::function<void()> ready)
{
    m_waiting.append({ context, std::move(ready) });
    if (m_state == State::Opening)
        return;
    if (m_state == State::Closed)
        m_state = State::Opening;
    // The answer always comes on a later turn of the event loop, never inside open(): callers
    // finish what they are doing first, and opens made meanwhile share the one read.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_state == State::Opening)
                read();
            const auto waiting = std::exchange(m_waiting, {});
            for (const auto &[receiver, callback] : waiting) {
                if (receiver)
                    callback();
            }
        },
        Qt::QueuedConnection);
}

void PreferencesStore::readNow()
{
    if (m_state != State::Open)
        read();
}

void PreferencesStore::read()
{
    m_state = State::Open;
    const UserFiles::ReadResult file = UserFiles::readRegularFile(m_filePath, maxFileBytes);
    if (file.status == UserFiles::ReadResult::Status::Missing)
        return;
    if (file.status != UserFiles::ReadResult::Status::Read) {
        m_damaged = true;
        warningPrintEx(lcSettings,
            QStringLiteral("-> WARNING: cannot read the preferences file %1: %2")
                .arg(loggable(m_filePath), loggable(file.error)));
        return;
    }
    if (file.bytes.trimmed().isEmpty())
        return;
    auto members = parse(file.bytes);
    if (!members) {
        m_damaged = true;
        warningPrintEx(lcSettings,
            QStringLiteral("-> WARNING: the preferences file %1 is not a JSON object; its settings are ignored")
                .arg(loggable(m_filePath)));
        return;
    }
    m_members = std::move(*members);
}

std::optional<QList<QPair<QString, QJsonValue>>> PreferencesStore::parse(const QByteArray &text)
{
    const std::optional<QJsonObject> object = jsonObject(text);
    if (!object)
        return std::nullopt;
    QList<QPair<QString, QJsonValue>> members;
    QSet<QString> seen;
    for (const QString &name : memberOrder(text)) {
        // A name that stands twice keeps the value the parser kept, at its first place.
        if (!seen.contains(name)) {
            seen.insert(name);
            members.append({ name, object->value(name) });
        }
    }
    return members;
}

QByteArray PreferencesStore::serialize(const QList<QPair<QString, QJsonValue>> &members)
{
    QByteArray text = "{";
    for (const auto &[name, value] : members) {
        if (text.size() > 1)
            text += ',';
        text += jsonText(name) + ':' + jsonText(value);
    }
    return text + '}';
}

std::optional<QJsonValue> PreferencesStore::value(const QString &key) const
{
    const QString name = prefix + key;
    for (const auto &[memberName, memberValue] : m_members) {
        if (memberName == name)
            return memberValue;
    }
    return std::nullopt;
}

std::optional<QString> PreferencesStore::getString(const QString &key) const
{
    const auto stored = value(key);
    if (!stored || !stored->isString())
        return std::nullopt;
    return stored->toString();
}

std::optional<bool> PreferencesStore::getBool(const QString &key) const
{
    const auto stored = value(key);
    if (!stored || !stored->isBool())
        return std::nullopt;
    return stored->toBool();
}

void PreferencesStore::setString(const QString &key, const QString &value)
{
    set(key, value);
}

void PreferencesStore::setBool(const QString &key, bool value)
{
    set(key, value);
}

void PreferencesStore::set(const QString &key, const QJsonValue &value)
{
    const QString name = prefix + key;
    auto it = std::find_if(m_members.begin(), m_members.end(), [&](const auto &m) { return m.first == name; });
    if (it != m_members.end())
        it->second = value;
    else
        m_members.append({ name, value });
    write();
}

void PreferencesStore::write()
{
    // A damaged file is kept aside here, at the first save, rather than when it is read: the save
    // is the one moment it would be lost, and until then it stays where the user left it, so a
    // run that saves nothing changes nothing on disk and a read that failed for a passing reason
    // (a file being edited, a folder not yet mounted) moves nothing. When it cannot be kept, it
    // is not replaced either: the values hold in memory for this run, and each save tries again.
    if (m_damaged) {
        const Expected<std::optional<QString>> kept = UserFiles::keepAside(m_filePath, keptCopies);
        if (!kept.isOk()) {
            warnNotSaved(m_filePath, kept.error());
            return;
        }
        if (kept.value())
            warningPrintEx(lcSettings,
                QStringLiteral("-> WARNING: the unreadable preferences file was kept as %1")
                    .arg(loggable(*kept.value())));
        m_damaged = false;
    }
    // The whole file is replaced at once: a crash during a save leaves the old file or the new one.
    if (const auto failure = UserFiles::writePrivately(m_filePath, serialize(m_members)))
        warnNotSaved(m_filePath, *failure);
}
