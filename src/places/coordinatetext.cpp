/*
 * Reads coordinates typed by a person into a position, and writes a position as the name it is
 * shown under. CoordinateText::parse first asks looksLikeCoordinates whether the text is meant as
 * coordinates, then lets one Cursor read two Coordinate values from left to right. positionOf then
 * settles which of them is the latitude, applies the signs and checks the ranges. The Cursor's
 * position is the only state the reading steps share, so the order in which coordinate() tries
 * them is the grammar itself. The text that name writes is read back by parseName through the same
 * parse.
 */
#include "coordinatetext.h"

#include <cmath>

namespace {

// Given when either coordinate cannot be read, or when text is left over after the second one.
const QString unreadable = QStringLiteral("Введите широту и долготу, например 54,71 20,45");
const QString twoOfOneAxis = QStringLiteral("Укажите одну широту (с. ш. или ю. ш.) и одну долготу (в. д. или з. д.)");
const QString sixtyOrMore = QStringLiteral("Минуты и секунды должны быть меньше 60");
const QString latitudeRange = QStringLiteral("Широта должна быть от −90° до 90°");
const QString longitudeRange = QStringLiteral("Долгота должна быть от −180° до 180°");

// One of these marks minutes; two in a row can stand for the seconds mark.
constexpr QStringView minuteMarks = u"′'’ʹ´";

enum class Axis { Latitude, Longitude };

// A hemisphere's letter: its axis, and whether it counts the degrees negative (south, west).
struct Hemisphere {
    Axis axis;
    bool negative;
};

// One of the two coordinates as it was written.
struct Coordinate {
    // Degrees with minutes and seconds added in, without a sign: the sign is kept in `negative`
    // until positionOf applies it.
    double degrees = 0.0;
    std::optional<Hemisphere> hemisphere;
    bool negative = false;
    // Remembered instead of failing at once, so that positionOf can name this cause and not give
    // the general message.
    bool sixtyOrMore = false;
};

// The null character that peek gives past the end is in none of the sets used here.
bool isOneOf(QChar c, QStringView set)
{
    return set.contains(c);
}

// ASCII digits alone: QString::toDouble reads no others.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The text, read from left to right.
class Cursor {
public:
    // Keeps only a view, so the text must outlive the cursor.
    explicit Cursor(QStringView text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_at == m_text.size(); }
    // Past the end this is a null character: no space, digit or letter, so the loops below stop
    // there without a check of their own.
    QChar peek(qsizetype ahead = 0) const { return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : QChar(); }

    void skipSpaces()
    {
        while (peek().isSpace())
            ++m_at;
    }

    bool take(QStringView anyOf)
    {
        if (atEnd() || !isOneOf(peek(), anyOf))
            return false;
        ++m_at;
        return true;
    }

    // Digits with at most one decimal point or comma between digits; `whole` tells whether it had
    // no decimal part.
    std::optional<double> number(bool *whole = nullptr)
    {
        const qsizetype start = m_at;
        QString digits;
        while (isDigit(peek()))
            digits.append(m_text[m_at++]);
        if (digits.isEmpty())
            return std::nullopt;
        // A separator belongs to the number only when a digit follows at once: "54,71" is one
        // number, but in "54, 20" the comma stays for parse to take as the divider.
        const bool fraction = isOneOf(peek(), u".,") && isDigit(peek(1));
        if (fraction) {
            digits.append(u'.');
            ++m_at;
            while (isDigit(peek()))
                digits.append(m_text[m_at++]);
        } else if (peek() == u'.') {
            // "20." while the decimals are still being typed.
            ++m_at;
        }
        bool valid = false;
        const double value = digits.toDouble(&valid);
        if (!valid) {
            m_at = start;
            return std::nullopt;
        }
        if (whole)
            *whole = !fraction;
        return value;
    }

    bool takeMinutesMark() { return take(minuteMarks); }

    // ″, or two minute marks as a keyboard without ″ writes it.
    bool takeSecondsMark()
    {
        if (take(u"″\"”ʺ"))
            return true;
        // Both marks are looked at before the cursor moves, so a single mark is left unread.
        if (!isOneOf(peek(), minuteMarks) || !isOneOf(peek(1), minuteMarks))
            return false;
        m_at += 2;
        return true;
    }

    // A number followed by its mark (minutes or seconds); the cursor stays where it was when
    // there is none.
    std::optional<double> markedNumber(bool (Cursor::*takeMark)(), bool *whole)
    {
        const qsizetype start = m_at;
        skipSpaces();
        const std::optional<double> value = number(whole);
        if (value) {
            skipSpaces();
            if ((this->*takeMark)())
                return value;
        }
        // Goes back over the spaces and digits too. In "54° 20°" the 20 has no minutes mark after
        // it, so it must remain to be read as the second coordinate's degrees.
        m_at = start;
        return std::nullopt;
    }

    // N, S, E or W as a word of its own, or «с. ш.», «ю. ш.», «в. д.», «з. д.» with or without
    // the points and the space.
    std::optional<Hemisphere> hemisphere()
    {
        if (atEnd())
            return std::nullopt;
        const qsizetype start = m_at;
        const QChar letter = peek().toLower();
        ++m_at;
        // A letter right after means a longer word, not a hemisphere; a digit may follow, as in
        // "N54.71".
        if (!peek().isLetter()) {
            if (letter == u'n' || letter == u's')
                return Hemisphere { Axis::Latitude, letter == u's' };
            if (letter == u'e' || letter == u'w')
                return Hemisphere { Axis::Longitude, letter == u'w' };
        }
        // Stands outside the check above, because in «сш» a letter does follow the first one.
        if (isOneOf(letter, u"сювз")) {
            take(u".");
            skipSpaces();
            const QChar axis = peek().toLower();
            const bool latitude = isOneOf(letter, u"сю");
            // The second letter must suit the first: «с» and «ю» need «ш», «в» and «з» need «д».
            // Otherwise the cursor goes back and nothing was read.
            if (axis == (latitude ? u'ш' : u'д')) {
                ++m_at;
                take(u".");
                return Hemisphere { latitude ? Axis::Latitude : Axis::Longitude, isOneOf(letter, u"юз") };
            }
        }
        m_at = start;
        return std::nullopt;
    }

    // [hemisphere] [sign] degrees [° [minutes ′ [seconds ″]]] [hemisphere]
    std::optional<Coordinate> coordinate()
    {
        Coordinate read;
        skipSpaces();
        read.hemisphere = hemisphere();
        skipSpaces();
        // A sign is looked for only when no hemisphere came first, so "N -54" fails at the number.
        if (!read.hemisphere) {
            read.negative = take(u"-−–");
            if (!read.negative)
                take(u"+");
            skipSpaces();
        }
        bool whole = false;
        const std::optional<double> degrees = number(&whole);
        if (!degrees)
            return std::nullopt;
        read.degrees = *degrees;
        skipSpaces();
        // Minutes and seconds are tried only after a degree sign; without one, the next number
        // belongs to the second coordinate.
        if (take(u"°º˚")) {
            bool minutesWhole = false;
            if (const std::optional<double> minutes = markedNumber(&Cursor::takeMinutesMark, &minutesWhole)) {
                // Only whole degrees can be followed by minutes: "54.5°30′" is refused. Minutes
                // before seconds are held to the same rule below.
                if (!whole)
                    return std::nullopt;
                read.sixtyOrMore = *minutes >= 60.0;
                // For 54°42′36″ this gives 54 + 42/60 = 54.7, and the seconds then add 36/3600 =
                // 0.01, making 54.71.
                read.degrees += *minutes / 60.0;
                bool secondsWhole = false;
                if (const std::optional<double> seconds = markedNumber(&Cursor::takeSecondsMark, &secondsWhole)) {
                    if (!minutesWhole)
                        return std::nullopt;
                    read.sixtyOrMore = read.sixtyOrMore || *seconds >= 60.0;
                    read.degrees += *seconds / 3600.0;
                }
            }
        }
        // A hemisphere written before the number has none after it: "N54.71 E20.45".
        if (!read.hemisphere) {
            skipSpaces();
            read.hemisphere = hemisphere();
            // A sign together with a hemisphere, as in "-54 S", is refused, since the two could
            // contradict each other.
            if (read.hemisphere && read.negative)
                return std::nullopt;
        }
        if (read.hemisphere)
            read.negative = read.hemisphere->negative;
        return read;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

// Whether the text is meant as coordinates: a name begins with neither a digit nor a sign.
bool looksLikeCoordinates(QStringView text)
{
    // Works on a cursor of its own, so parse still reads from the beginning.
    Cursor cursor(text);
    cursor.skipSpaces();
    // "N 54" passes because no letter follows the N; a name such as "Narva" does not.
    if (isOneOf(cursor.peek(), u"NSEWnsew") && !cursor.peek(1).isLetter()) {
        cursor.take(u"NSEWnsew");
        cursor.skipSpaces();
    }
    return isDigit(cursor.peek()) || isOneOf(cursor.peek(), u"+-−–");
}

Expected<GeoPosition> positionOf(const Coordinate &first, const Coordinate &second)
{
    if (first.sixtyOrMore || second.sixtyOrMore)
        return Expected<GeoPosition>::fail(sixtyOrMore);
    // A coordinate's own hemisphere decides its axis, then the opposite of the other's, and only
    // then the written order. In "20.45 E 54.71" the second number is therefore the latitude.
    const auto axisOf = [](const Coordinate &coordinate, const Coordinate &other, Axis inOrder) {
        if (coordinate.hemisphere)
            return coordinate.hemisphere->axis;
        if (other.hemisphere)
            return other.hemisphere->axis == Axis::Latitude ? Axis::Longitude : Axis::Latitude;
        return inOrder;
    };
    const Axis firstAxis = axisOf(first, second, Axis::Latitude);
    // Equal axes are possible only when both hemispheres were written, as in "54 N 20 N".
    if (firstAxis == axisOf(second, first, Axis::Longitude))
        return Expected<GeoPosition>::fail(twoOfOneAxis);
    const Coordinate &latitude = firstAxis == Axis::Latitude ? first : second;
    const Coordinate &longitude = firstAxis == Axis::Latitude ? second : first;
    const GeoPosition position { latitude.negative ? -latitude.degrees : latitude.degrees,
        longitude.negative ? -longitude.degrees : longitude.degrees };
    // Checked on the finished sum, so 90°30′ (90.5) is refused while exactly 90 passes.
    if (std::abs(position.latitude) > 90.0)
        return Expected<GeoPosition>::fail(latitudeRange);
    if (std::abs(position.longitude) > 180.0)
        return Expected<GeoPosition>::fail(longitudeRange);
    return Expected<GeoPosition>::ok(position);
}

} // namespace

// None leaves the text to be treated as a name, while a failure carries a message for the user. A
// lone "54,71" is a failure: it begins like coordinates but has no second number.
std::optional<Expected<GeoPosition>> CoordinateText::parse(const QString &text)
{
    if (!looksLikeCoordinates(text))
        return std::nullopt;
    Cursor cursor(text);
    const std::optional<Coordinate> first = cursor.coordinate();
    cursor.skipSpaces();
    // One divider at most, and it may be absent: spaces or a hemisphere can part the two as well.
    cursor.take(u",;");
    const std::optional<Coordinate> second = first ? cursor.coordinate() : std::nullopt;
    cursor.skipSpaces();
    // Anything left after the second coordinate spoils the whole text; it is not silently dropped.
    if (!second || !cursor.atEnd())
        return Expected<GeoPosition>::fail(unreadable);
    return positionOf(*first, *second);
}

QString CoordinateText::name(GeoPosition position)
{
    const auto part = [](double degrees, const QString &positive, const QString &negative) {
        // The hemisphere of the value as written: -0.001 is written 0,00 and is north.
        const double hundredths = std::round(degrees * 100.0);
        // 54.7149 becomes 5471 hundredths and is written «54,71°»; the sign is shown only by the
        // hemisphere.
        return QString::number(std::abs(hundredths) / 100.0, 'f', 2).replace(u'.', u',') + u'°' + u' '
            + (hundredths < 0 ? negative : positive);
    };
    // The degree sign, decimal comma and hemisphere words must stay readable by Cursor, or
    // parseName would no longer recognise stored names.
    return part(position.latitude, QStringLiteral("с. ш."), QStringLiteral("ю. ш.")) + u' '
        + part(position.longitude, QStringLiteral("в. д."), QStringLiteral("з. д."));
}

std::optional<GeoPosition> CoordinateText::parseName(const QString &name)
{
    const std::optional<Expected<GeoPosition>> parsed = parse(name);
    // Ordinary names and unreadable coordinates both end as none here; the error text is dropped.
    if (!parsed || !parsed->isOk())
        return std::nullopt;
    return parsed->value();
}
