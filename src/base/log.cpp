#include "log.h"

#include "clock.h"

#include <QDateTime>

#include <optional>

Q_LOGGING_CATEGORY(lcNetwork, "meteogram.network")
Q_LOGGING_CATEGORY(lcPicture, "meteogram.picture")
Q_LOGGING_CATEGORY(lcSettings, "meteogram.settings")
Q_LOGGING_CATEGORY(lcScreen, "meteogram.screen")
Q_LOGGING_CATEGORY(lcUpdate, "meteogram.update")
Q_LOGGING_CATEGORY(lcDesktop, "meteogram.desktop")

namespace {

const Clock *logClock = &Clock::system();

QString stamped(const QString &message)
{
    return QLatin1Char('[') + formatLogTimestamp(logClock->nowMicros()) + QLatin1String("] ") + message;
}

// Longer than any address, path or error text of a working system: a value past it is cut there.
constexpr qsizetype maxQuotedCharacters = 200;

bool isControl(char32_t code)
{
    return code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0) || code == 0x2028 || code == 0x2029;
}

QString escaped(char32_t control)
{
    if (control == u'\n')
        return QStringLiteral("\\n");
    if (control == u'\r')
        return QStringLiteral("\\r");
    if (control == u'\t')
        return QStringLiteral("\\t");
    return QStringLiteral("\\u%1").arg(int(control), 4, 16, QLatin1Char('0'));
}

// A value as a log line quotes it, put together a character at a time: control characters
// escaped, so that no value can start a line of its own, and no more than maxQuotedCharacters,
// so that no value can make a line as long as itself.
class Quote {
public:
    // Adds the piece whole, or nothing once it would pass the cap: false then, and the rest of
    // the value is left out.
    bool add(QStringView piece)
    {
        if (m_text.size() + piece.size() > maxQuotedCharacters) {
            m_cut = true;
            return false;
        }
        m_text += piece;
        return true;
    }

    bool add(char32_t code)
    {
        if (isControl(code))
            return add(QStringView(escaped(code)));
        if (QChar::requiresSurrogates(code)) {
            const QChar pair[2] = { QChar(QChar::highSurrogate(code)), QChar(QChar::lowSurrogate(code)) };
            return add(QStringView(pair, 2));
        }
        const QChar unit(char16_t(code & 0xffff));
        return add(QStringView(&unit, 1));
    }

    // What was added; when the value did not fit, with «…» and the whole value's length.
    QString finished(qsizetype length, QLatin1String unit)
    {
        if (m_cut)
            m_text += QStringLiteral("… (%1 %2)").arg(length).arg(unit);
        return std::move(m_text);
    }

private:
    QString m_text;
    bool m_cut = false;
};

struct Utf8Character {
    char32_t code;
    qsizetype bytes;
};

// The character whose UTF-8 form begins at `at`; none when the bytes there are no well-formed
// UTF-8 (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, a code
// past U+10FFFF).
std::optional<Utf8Character> utf8CharacterAt(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return at + i < bytes.size() ? uchar(bytes.at(at + i)) : 0u; };
    const uint lead = byte(0);
    if (lead < 0x80)
        return Utf8Character { lead, 1 };
    // The sequence's length and the range of its second byte, which rules out the overlong
    // forms, the surrogates and the codes past U+10FFFF (Unicode's table 3-7).
    qsizetype length = 0;
    uint low = 0x80;
    uint high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : low;
        high = lead == 0xed ? 0x9f : high;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : low;
        high = lead == 0xf4 ? 0x8f : high;
    } else {
        return std::nullopt;
    }
    if (byte(1) < low || byte(1) > high)
        return std::nullopt;
    char32_t code = lead & (0x7f >> length);
    for (qsizetype i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (byte(i) & 0x3f);
    }
    return Utf8Character { code, length };
}

} // namespace

void setLogClock(const Clock *clock)
{
    // The clock is not owned and has to outlive its use here; null brings back the system clock,
    // so the pointer can always be read.
    logClock = clock ? clock : &Clock::system();
}

void installLogFormat()
{
    qSetMessagePattern(QStringLiteral("%{message}"));
}

QString formatLogTimestamp(qint64 micros)
{
    // Rounds down before the epoch too, which keeps the remainder within 0 to 999: -1 gives millis
    // -1 and extraMicros 999.
    const qint64 millis = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
    const int extraMicros = int(micros - millis * 1000);
    QString text = QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Padded to three digits so that they extend the milliseconds: .123 with 45 left over reads
    // .123045.
    if (extraMicros != 0)
        text += QStringLiteral("%1").arg(extraMicros, 3, 10, QLatin1Char('0'));
    return text;
}

QString loggable(const QString &value)
{
    Quote quote;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A surrogate pair is one character, never cut between its halves; a lone one stays as it is.
        const bool pair = value.at(i).isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(value.at(i), value.at(i + 1)) : value.at(i).unicode();
        if (!quote.add(code))
            break;
        i += pair ? 1 : 0;
    }
    return quote.finished(value.size(), QLatin1String("characters"));
}

QString loggable(QByteArrayView value)
{
    Quote quote;
    for (qsizetype i = 0; i < value.size();) {
        const std::optional<Utf8Character> character = utf8CharacterAt(value, i);
        const bool added = character
            ? quote.add(character->code)
            : quote.add(QStringLiteral("\\x%1").arg(uchar(value.at(i)), 2, 16, QLatin1Char('0')));
        if (!added)
            break;
        i += character ? character->bytes : 1;
    }
    return quote.finished(value.size(), QLatin1String("bytes"));
}

void debugPrintEx(LogCategory category, const QString &message)
{
    debugPrint(category, stamped(message));
}

void warningPrintEx(LogCategory category, const QString &message)
{
    QMessageLogger().warning(category).noquote() << stamped(message);
}

void debugPrint(LogCategory category, const QString &message)
{
    QMessageLogger().info(category).noquote() << message;
}

void reportUnhandledError(LogCategory category, const QString &error)
{
    QMessageLogger().warning(category).noquote() << "Unhandled error:" << error;
}
