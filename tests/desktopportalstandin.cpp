// The desktop portal's colour scheme for a window looked at by hand (the README's screenshots):
// on the session bus, "color-scheme" reads as the number given (1: dark) until the program ends.
//   dbus-daemon --session --fork --print-address   # then DBUS_SESSION_BUS_ADDRESS=... for both:
//   build/tests/desktopportal-standin 1 & build/meteogram
#include "desktopportal.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool number = false;
    const uint scheme = arguments.value(1).toUInt(&number);
    if (!number) {
        std::fprintf(stderr, "usage: desktopportal-standin SCHEME (0 no preference, 1 dark, 2 light)\n");
        return 2;
    }
    DesktopPortal portal(QDBusConnection::sessionBus());
    if (!portal.registered()) {
        std::fprintf(stderr, "desktopportal-standin: the portal's name is taken or there is no session bus\n");
        return 1;
    }
    portal.answer(QVariant(scheme));
    return QCoreApplication::exec();
}
