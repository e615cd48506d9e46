#include "appshell.h"
#include "clock.h"
#include "log.h"
#include "myhttpoverrides.h"
#include "settings.h"
#include "windowplacement.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QQuickStyle>
#include <QTranslator>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(MeteogramPlugin)

int main(int argc, char *argv[])
{
    // Before anything can make a request.
    MyHttpOverrides::install(std::make_unique<MyHttpOverrides>());
    installLogFormat();

    QGuiApplication::setOrganizationName(QStringLiteral("Meteogram"));
    QGuiApplication::setApplicationName(QStringLiteral("meteogram"));
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Прогноз погоды"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.meteogram.viewer"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/icons/appicon_256.png")));

    QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QGuiApplication::installTranslator(&qtTranslations);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    AppShell shell(Settings::fromEnvironment(), PreferencesStore::defaultFilePath(), Clock::system());
    shell.rememberPlacement(WindowPlacement::defaultFilePath());
    if (!shell.build())
        return 1;
    return QGuiApplication::exec();
}
