#include "privatesessionbus.h"

#include <QtGlobal>

#include <csignal>
#include <cstdio>
#include <sys/types.h>

namespace {

QByteArray busAddress;
pid_t daemonPid = 0;

// Before main(), while the test has one thread and before anything has opened the session bus:
// Qt connects to the bus that the environment names at the first use and keeps that connection.
void startBus()
{
    FILE *daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    if (!daemon)
        return;
    char address[512] = {};
    long pid = 0;
    const bool read = std::fgets(address, sizeof address, daemon) && std::fscanf(daemon, "%ld", &pid) == 1;
    pclose(daemon);
    if (!read || pid <= 0)
        return;
    daemonPid = pid_t(pid);
    busAddress = QByteArray(address).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress);
}

void stopBus()
{
    if (daemonPid > 0)
        kill(daemonPid, SIGTERM);
}

} // namespace

QByteArray PrivateSessionBus::address()
{
    return busAddress;
}

Q_CONSTRUCTOR_FUNCTION(startBus)
Q_DESTRUCTOR_FUNCTION(stopBus)
