// The preferences file reader: whatever it accepts names every member of the object once, and
// what the store writes back reads as the same members in the same order.
#include "preferencesstore.h"
#include "quietlog.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto members = PreferencesStore::parse(text);
    if (!members)
        return 0;
    if (members->size() != QJsonDocument::fromJson(text).object().size())
        std::abort();
    const QByteArray written = PreferencesStore::serialize(*members);
    const auto reread = PreferencesStore::parse(written);
    if (!reread || *reread != *members || PreferencesStore::serialize(*reread) != written)
        std::abort();
    return 0;
}
