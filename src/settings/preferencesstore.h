#pragma once

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// The key-value preferences store: one compact UTF-8 JSON object in one file. Each setting is a
// member named by the store's prefix followed by its key. The first open reads the file once,
// later on the event loop; opens made meanwhile share that read, and later opens reuse it.
// Every write changes the entry in memory at once and then replaces the whole file atomically.
// A file that is there but cannot be read as preferences (not a regular file, larger than 64 KiB,
// unreadable, not a JSON object) is kept aside by the first save: as <file>.bad, the two damaged
// files before it as <file>.bad.1 and <file>.bad.2. Files are written 0600 in folders made 0700.
class PreferencesStore : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView prefix { "prefs." };

    explicit PreferencesStore(QString filePath, QObject *parent = nullptr);

    // <AppDataLocation>/preferences.json: on Windows the roaming application-data folder, then
    // the company and the product; on Linux $XDG_DATA_HOME/<company>/<product>.
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }
    bool isOpen() const { return m_state == State::Open; }
    void open(QObject *context, std::function<void()> ready);
    // Reads the file now unless it has been read, for a caller that needs a setting before the
    // event loop runs; opens still answer on a later turn, without reading it again.
    void readNow();

    // The stored value as it stands in the file; nothing when the key is missing.
    std::optional<QJsonValue> value(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    void setString(const QString &key, const QString &value);
    void setBool(const QString &key, bool value);

    // The file's text for the given members, in their order: compact JSON.
    static QByteArray serialize(const QList<QPair<QString, QJsonValue>> &members);
    // The members of a JSON object text in the order they stand, or nothing when the text is
    // not a JSON object.
    static std::optional<QList<QPair<QString, QJsonValue>>> parse(const QByteArray &text);

private:
    enum class State { Closed, Opening, Open };

    void read();
    void set(const QString &key, const QJsonValue &value);
    void write();

    QString m_filePath;
    State m_state = State::Closed;
    // The file was there but could not be read or was not a JSON object: the next save keeps it
    // aside before replacing it.
    bool m_damaged = false;
    // Every member of the file, prefixed or not, in file order; only the prefixed ones are ours.
    QList<QPair<QString, QJsonValue>> m_members;
    QList<QPair<QPointer<QObject>, std::function<void()>>> m_waiting;
};
