#pragma once

#include <QProcessEnvironment>
#include <QString>

// The variables of a start of the application itself with everything of its own in `folder`
// (data, cache and runtime folders) and nothing to load: no service listens at its address, and
// there is no update-info document. The platform and the renderer are left to the test.
inline QProcessEnvironment applicationEnvironment(const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    environment.insert(QStringLiteral("METEOGRAM_SERVICE_URL"), QStringLiteral("http://127.0.0.1:1"));
    environment.insert(QStringLiteral("METEOGRAM_UPDATE_INFO_URL"), QString());
    return environment;
}
