/*
 * Fills the format in one pass from left to right, so a percent sign inside an inserted argument
 * is never read as a conversion.
 */
#include "printfformat.h"

QString printfFormat(const QString &format, const QStringList &arguments)
{
    QString result;
    result.reserve(format.size());
    auto next = arguments.cbegin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // The null character stands in past the end, so a final % matches no conversion.
        const QChar conversion = i + 1 < format.size() ? format.at(i + 1) : QChar();
        if (c == QLatin1Char('%') && conversion == QLatin1Char('%')) {
            result += c;
            ++i;
        } else if (c == QLatin1Char('%') && conversion == QLatin1Char('s') && next != arguments.cend()) {
            result += *next++;
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}
