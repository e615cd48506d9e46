/*
 * Hands out the application's package record, either as placeholders or from build-time constants
 * and the names set on QCoreApplication.
 */
#include "packageinfo.h"

#include "buildconfig.h"

#include <QCoreApplication>

PackageInfo PackageInfo::unknown()
{
    const QString unknown = QStringLiteral("Unknown");
    return { unknown, unknown, unknown, unknown, unknown, unknown };
}

void PackageInfo::fromPlatform(QObject *context, std::function<void(PackageInfo)> done)
{
    // With `context` as the receiver, the queued call is dropped if that object is destroyed
    // first, and `done` never runs.
    QMetaObject::invokeMethod(
        context,
        [done = std::move(done)] {
            done(PackageInfo {
                QCoreApplication::applicationName(),
                QCoreApplication::organizationDomain(),
                QStringLiteral(METEOGRAM_VERSION),
                QStringLiteral(METEOGRAM_BUILD_NUMBER),
                QString(),
                QString(),
            });
        },
        Qt::QueuedConnection);
}
