#pragma once

#include <QtGlobal>

#include <chrono>

// Waits for the child process `pid` to end and collects it, for at most `limit`. A child stuck in
// the kernel (a graphics driver that does not let go) can take long to end even once killed, and
// nothing of the application should wait for it: a child not collected in time is left to the
// system, which collects it when this process ends. True when the child has been collected.
bool reapChild(qint64 pid, std::chrono::milliseconds limit);
