// The update-info document's handling over any text the update server may send: the picture
// address changes only as the document asks, and the new-version check always decides.
#include "forecaststate.h"
#include "quietlog.h"
#include "updatenotice.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString builtIn = QStringLiteral("https://service.invalid/%row%/%col%");
    ForecastState state(builtIn);
    UpdateNotice notice(state);
    notice.receive(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    // As the application takes it: anything but an object counts as an empty document.
    if (!notice.updateInfo())
        std::abort();

    const bool asked = notice.updateInfo()->value(QLatin1String("update_url")) == QJsonValue(QStringLiteral("true"));
    const QJsonValue url = notice.updateInfo()->value(QLatin1String("url"));
    const bool goesOn = notice.applyRemoteSettings();
    if (goesOn != (!asked || url.isString()))
        std::abort();
    if (state.pictureUrlTemplate() != (asked && url.isString() ? url.toString() : builtIn))
        std::abort();

    for (const char *installed : { "0", "100", "9223372036854775807", "x" }) {
        int shown = 0;
        notice.checkForNewVersion(QLatin1String(installed), [&shown] { return ++shown % 2 == 0; });
        if (shown > 1)
            std::abort();
    }
    return 0;
}
