#pragma once

#include <QString>

// The forms of a text that a search for a place compares.
class SearchText {
public:
    // More than any place's name or coordinates: what a search reads of a longer text.
    static constexpr qsizetype maxLength = 100;

    // What the user typed or pasted, fit to search for: control and format characters dropped
    // (a tab or a line break counts as a space), runs of spaces made one, the ends trimmed, and
    // at most maxLength characters kept. It stops reading there, so a huge paste costs nothing.
    static QString cleaned(const QString &text);

    // The key that a name and a query are compared by: lower case, «ё» as «е» (and «й» kept),
    // Latin letters without their accents and the letters that have no accent to take off
    // written plainly (ł → l, ø → o, ß → ss), so "Lodz" matches "Łódź".
    static QString folded(const QString &text);
};
