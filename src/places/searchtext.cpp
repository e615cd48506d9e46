#include "searchtext.h"

#include <algorithm>
#include <array>

namespace {

constexpr char16_t combiningBreve = u'\u0306';

// Letters of the region's languages that Unicode gives no decomposition to take an accent off.
struct PlainLetter {
    char16_t letter;
    QStringView written;
};
constexpr std::array plainLetters {
    PlainLetter { u'ł', u"l" },
    PlainLetter { u'đ', u"d" },
    PlainLetter { u'ø', u"o" },
    PlainLetter { u'ħ', u"h" },
    PlainLetter { u'ı', u"i" },
    PlainLetter { u'ß', u"ss" },
    PlainLetter { u'æ', u"ae" },
    PlainLetter { u'œ', u"oe" },
    PlainLetter { u'þ', u"th" },
};

} // namespace

QString SearchText::cleaned(const QString &text)
{
    QString kept;
    kept.reserve(std::min(text.size(), maxLength));
    for (const QChar c : text) {
        if (kept.size() == maxLength)
            break;
        const QChar::Category category = c.category();
        if (c.isSpace()) {
            if (!kept.isEmpty() && !kept.back().isSpace())
                kept.append(u' ');
        } else if (category != QChar::Other_Control && category != QChar::Other_Format) {
            kept.append(c);
        }
    }
    if (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    return kept;
}

QString SearchText::folded(const QString &text)
{
    // Case-folded first, so that the table of plain letters needs the lower-case ones alone.
    const QString decomposed = text.toCaseFolded().normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.isMark()) {
            // «й» is a letter of its own in Russian, not «и» with a mark.
            if (c == combiningBreve && !key.isEmpty() && key.back() == u'и')
                key.back() = u'й';
            continue;
        }
        const auto plain = std::find_if(plainLetters.cbegin(), plainLetters.cend(),
            [c](const PlainLetter &plain) { return plain.letter == c.unicode(); });
        if (plain == plainLetters.cend())
            key.append(c);
        else
            key.append(plain->written);
    }
    return key;
}
