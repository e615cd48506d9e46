// The page-variable reader over any page text: it gives digits or nothing, and only digits that
// stand in the page as the variable's quoted value.
#include "meteogramclient.h"
#include "quietlog.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString body = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const char *name : { "UM_SYYYY", "UM_SMM", "UM_SDD", "UM_SST" }) {
        const QString value = MeteogramClient::_getMeteoJSVarS(body, QLatin1String(name));
        const bool digits = std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!digits || (!value.isEmpty() && !body.contains(QLatin1String(name) + QStringLiteral("=\"") + value + u'"')))
            std::abort();
    }
    return 0;
}
