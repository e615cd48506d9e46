#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The installed application's package information.
struct PackageInfo {
    QString appName;
    QString packageName;
    QString version;
    QString buildNumber;
    QString buildSignature;
    QString installerStore;

    // Every field "Unknown": what the application holds until the real record has arrived.
    static PackageInfo unknown();
    // The record fixed when the application was built, handed over on a later turn of the event
    // loop: the home screen builds once before its ready flag is set, and whatever reads the
    // record before then reads "Unknown".
    static void fromPlatform(QObject *context, std::function<void(PackageInfo)> done);
};
