#pragma once

#include "expected.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>

// The translations of a GNU gettext message catalogue (a .mo file), read without gettext: the
// catalogue of another locale than the process's own, and with no process-wide state. Only the
// first form of a plural is kept, and the catalogue's header (the empty message) is left out, as
// is an entry longer than maxStringBytes.
class MessageCatalog {
public:
    // Larger than any catalogue this application reads (the towns' one is under 1 MB): a bigger
    // file is refused unread.
    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;
    // Far longer than any name (the longest of libgeonames' Russian names is 80 bytes, the
    // catalogue's header 119): a message or translation longer than this is left out, looked at
    // no further. So a read costs at most this much per entry, in step with the file's size,
    // however many entries point into one long string.
    static constexpr qsizetype maxStringBytes = 1024;

    // The catalogue in the file, or why there is none: the file is missing, unreadable, not a
    // regular file, too large, or damaged.
    static Expected<MessageCatalog> read(const QString &path);
    // The catalogue in these bytes: every offset and length is checked against them, either byte
    // order is taken, and anything else is an error.
    static Expected<MessageCatalog> parse(QByteArray bytes);

    // The translation of the message, none when the catalogue has no (or an empty) one.
    std::optional<QString> translation(QByteArrayView message) const;
    qsizetype size() const { return m_translations.size(); }

private:
    // The views point into m_bytes, whose buffer every copy of the catalogue shares and never
    // changes: so a copy's views stay valid as long as the copy lives.
    QByteArray m_bytes;
    QHash<QByteArrayView, QByteArrayView> m_translations;
};
