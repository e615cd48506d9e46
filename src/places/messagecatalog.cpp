#include "messagecatalog.h"

#include "userfiles.h"

#include <QtEndian>

#include <algorithm>
#include <optional>

namespace {

constexpr quint32 magic = 0x950412de;
constexpr qsizetype headerBytes = 20;

// The catalogue's numbers, in the byte order its magic number tells.
class Reader {
public:
    explicit Reader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    // False when the bytes do not begin with the magic number in either byte order.
    bool takeByteOrder()
    {
        if (m_bytes.size() < headerBytes)
            return false;
        if (qFromLittleEndian<quint32>(m_bytes.data()) == magic)
            m_bigEndian = false;
        else if (qFromBigEndian<quint32>(m_bytes.data()) == magic)
            m_bigEndian = true;
        else
            return false;
        return true;
    }

    // The 32-bit number at `at`, none when it does not lie inside the bytes.
    std::optional<quint32> number(quint64 at) const
    {
        if (at + 4 > quint64(m_bytes.size()))
            return std::nullopt;
        const char *where = m_bytes.data() + at;
        return m_bigEndian ? qFromBigEndian<quint32>(where) : qFromLittleEndian<quint32>(where);
    }

    // The string that the table entry at `at` describes (its length, then its offset), whole:
    // none when any of it lies outside the bytes.
    std::optional<QByteArrayView> string(quint64 at) const
    {
        const std::optional<quint32> length = number(at);
        const std::optional<quint32> offset = number(at + 4);
        // 64-bit sums: two 32-bit numbers cannot wrap around.
        if (!length || !offset || quint64(*offset) + *length > quint64(m_bytes.size()))
            return std::nullopt;
        return m_bytes.sliced(*offset, *length);
    }

private:
    QByteArrayView m_bytes;
    bool m_bigEndian = false;
};

// The string up to its first NUL (a plural's other forms follow it), looking at no more than
// one byte past the longest string kept; none when it is longer.
std::optional<QByteArrayView> firstForm(QByteArrayView whole)
{
    const QByteArrayView head = whole.first(std::min(whole.size(), MessageCatalog::maxStringBytes + 1));
    const qsizetype end = head.indexOf('\0');
    if (end >= 0)
        return head.first(end);
    if (head.size() > MessageCatalog::maxStringBytes)
        return std::nullopt;
    return head;
}

Expected<MessageCatalog> damaged(const QString &why)
{
    return Expected<MessageCatalog>::fail(QStringLiteral("the message catalogue is damaged: ") + why);
}

} // namespace

Expected<MessageCatalog> MessageCatalog::read(const QString &path)
{
    UserFiles::ReadResult file = UserFiles::readRegularFile(path, maxFileBytes);
    switch (file.status) {
    case UserFiles::ReadResult::Status::Read:
        return parse(std::move(file.bytes));
    case UserFiles::ReadResult::Status::Missing:
        return Expected<MessageCatalog>::fail(QStringLiteral("no message catalogue at ") + path);
    case UserFiles::ReadResult::Status::Unreadable:
    case UserFiles::ReadResult::Status::Refused:
        break;
    }
    return Expected<MessageCatalog>::fail(
        QStringLiteral("cannot read the message catalogue %1: %2").arg(path, file.error));
}

Expected<MessageCatalog> MessageCatalog::parse(QByteArray bytes)
{
    MessageCatalog catalog;
    // A buffer of the caller's (QByteArray::fromRawData) is copied: the views must not outlive it.
    bytes.detach();
    catalog.m_bytes = std::move(bytes);
    Reader reader(catalog.m_bytes);
    if (!reader.takeByteOrder())
        return damaged(QStringLiteral("no magic number"));
    // The major revision is 0 or 1; a minor one only adds what this reader does not need.
    if (*reader.number(4) >> 16 > 1)
        return damaged(QStringLiteral("an unknown revision %1").arg(*reader.number(4)));
    const quint32 count = *reader.number(8);
    const quint32 originals = *reader.number(12);
    const quint32 translations = *reader.number(16);
    // Both tables whole inside the file before anything is allocated for them.
    const quint64 tableBytes = quint64(count) * 8;
    if (originals + tableBytes > quint64(catalog.m_bytes.size())
        || translations + tableBytes > quint64(catalog.m_bytes.size()))
        return damaged(QStringLiteral("%1 messages do not fit in %2 bytes").arg(count).arg(catalog.m_bytes.size()));

    catalog.m_translations.reserve(count);
    for (quint64 i = 0; i < count; ++i) {
        const std::optional<QByteArrayView> message = reader.string(originals + i * 8);
        const std::optional<QByteArrayView> translation = reader.string(translations + i * 8);
        if (!message || !translation)
            return damaged(QStringLiteral("message %1 lies outside the file").arg(i));
        const std::optional<QByteArrayView> key = firstForm(*message);
        if (!key || key->isEmpty())
            continue;
        if (const std::optional<QByteArrayView> value = firstForm(*translation); value && !value->isEmpty())
            catalog.m_translations.insert(*key, *value);
    }
    return Expected<MessageCatalog>::ok(std::move(catalog));
}

std::optional<QString> MessageCatalog::translation(QByteArrayView message) const
{
    const auto found = m_translations.constFind(message);
    if (found == m_translations.cend())
        return std::nullopt;
    return QString::fromUtf8(*found);
}
