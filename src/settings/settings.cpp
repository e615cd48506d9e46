/*
 * Builds the settings from compile-time constants, lets environment variables replace some of
 * them, and derives the picture address template and the about text from the result.
 */
#include "settings.h"

#include "buildconfig.h"

#include <QStringList>

QString Settings::pictureUrlTemplate() const
{
    // The %name% markers stay in the returned text as they are. The path begins with a slash,
    // which is why fromEnvironment() strips trailing ones from `serviceUrl`.
    return serviceUrl
        + QStringLiteral("/um/metco/mgram_pict.php?ntype=%ntype%&fdate=%fdate%&row=%row%&col=%col%"
                         "&lang=%lang%&dummy=%dummy%");
}

QString Settings::aboutText() const
{
    // The addresses are data inside a format: a "%" in them must not read as a conversion.
    const auto literal = [](const QUrl &url) { return url.toString().replace(QLatin1Char('%'), QStringLiteral("%%")); };
    return QStringList {
        QStringLiteral("Прогноз погоды на 48 часов для городов"),
        QStringLiteral("Калининградской области. Метеограммы"),
        QStringLiteral("модели UM с сайта www.meteo.pl"),
        QString(),
        QStringLiteral("Версия %s"),
        QString(),
        QStringLiteral("© 2026 Команда Meteogram Viewer"),
        QString(),
        QStringLiteral("Почта: meteogram-viewer@users.noreply.github.com"),
        QString(),
        QStringLiteral("Онлайн: ") + literal(webUrl),
        QStringLiteral("Загрузить: ") + literal(downloadUrl),
    }
        .join(QLatin1Char('\n'));
}

Settings Settings::builtIn()
{
    return Settings {
        QStringLiteral(METEOGRAM_BUILTIN_SERVICE_URL),
        QStringLiteral(METEOGRAM_BUILTIN_UPDATE_INFO_URL),
        QUrl(QStringLiteral(METEOGRAM_STORE_URL)),
        QUrl(QStringLiteral(METEOGRAM_WEB_URL)),
        QUrl(QStringLiteral(METEOGRAM_DOWNLOAD_URL)),
    };
}

Settings Settings::fromEnvironment()
{
    Settings settings = builtIn();
    if (qEnvironmentVariableIsSet("METEOGRAM_SERVICE_URL"))
        settings.serviceUrl = qEnvironmentVariable("METEOGRAM_SERVICE_URL");
    // Tests for presence, not content: a variable set to an empty string still replaces the
    // built-in address.
    if (qEnvironmentVariableIsSet("METEOGRAM_UPDATE_INFO_URL"))
        settings.updateInfoUrl = qEnvironmentVariable("METEOGRAM_UPDATE_INFO_URL");
    bool isNumber = false;
    // An unset variable reads as an empty string, for which toLongLong() reports failure, so the
    // default interval stays. It also stays for "30s", which is no number, and for "0" and "-5",
    // which are not positive.
    const qint64 refreshMs = qEnvironmentVariable("METEOGRAM_REFRESH_INTERVAL_MS").toLongLong(&isNumber);
    if (isNumber && refreshMs > 0)
        settings.refreshInterval = std::chrono::milliseconds(refreshMs);
    // Runs after the override, so the built-in address is trimmed too; a value ending in "//"
    // loses both slashes.
    while (settings.serviceUrl.endsWith(QLatin1Char('/')))
        settings.serviceUrl.chop(1);
    return settings;
}
