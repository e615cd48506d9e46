#pragma once

#include <QByteArray>

// A session bus of the test's own: a test linked with privatesessionbus.cpp starts a
// dbus-daemon before main() and points DBUS_SESSION_BUS_ADDRESS at it, so that the application
// under test and the test's stand-ins for the desktop (a tray, a notification server, the
// portal) meet there and nowhere else. The daemon ends with the test.
namespace PrivateSessionBus {

// The bus's address; empty when no daemon could be started (the test then fails on it).
QByteArray address();

} // namespace PrivateSessionBus
