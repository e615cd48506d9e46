/*
 * Looks a text up in a small table by exact match, within one context, and answers a null string
 * for everything else, on which Qt goes on to the other installed translators.
 */
#include "dialogtexts.h"

#include <cstring>

QString DialogTexts::translate(const char *context, const char *sourceText, const char *, int) const
{
    struct Text {
        const char *source;
        const char *russian;
    };
    // The context of a QML file's texts is the file's name.
    static constexpr Text fileDialog[] = {
        { "File name", "Имя файла" },
        { "Filter", "Тип файла" },
    };
    if (!context || !sourceText || std::strcmp(context, "FileDialog") != 0)
        return {};
    for (const Text &text : fileDialog) {
        if (std::strcmp(sourceText, text.source) == 0)
            return QString::fromUtf8(text.russian);
    }
    return {};
}
