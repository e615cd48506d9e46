#pragma once

#include <QStringView>

#include <algorithm>

// Whether every character is one of the ASCII digits 0-9 (QChar::isDigit would let other
// scripts' digits through); true for the empty text.
inline bool isAsciiDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}
