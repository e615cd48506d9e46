#pragma once

#include "admission.h"
#include "connectionopenings.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class MyHttpOverrides;
class QNetworkAccessManager;

// Where every HTTP request runs: an object of the network thread that owns the requests running
// there, the one client they share, and which of them go to each server now.
class NetworkRequests : public QObject {
public:
    // The client made by `factory`: made on first use, and made anew when another factory has
    // been installed. A request holds the client it started on until it ends.
    std::shared_ptr<QNetworkAccessManager> client(const std::shared_ptr<const MyHttpOverrides> &factory);
    Admission &admission() { return m_admission; }
    ConnectionOpenings &openings() { return m_openings; }
    // The servers that a warm-up is on its way to.
    QSet<QString> &warmingServers() { return m_warmingServers; }

private:
    Admission m_admission;
    ConnectionOpenings m_openings;
    QSet<QString> m_warmingServers;
    std::shared_ptr<const MyHttpOverrides> m_factory;
    std::shared_ptr<QNetworkAccessManager> m_client;
};

// The one thread that every HTTP request of the process runs in, whichever thread asks: the
// requests share one client there, so however many of them hang, they hold no thread of their
// own, and none waits for a busy asker to see its connection through. Started on first use; ended,
// with every request still running there, when the application object goes.
namespace NetworkThread {
// Runs `work` in the network thread. False, with `work` dropped unrun, once the application is
// ending.
bool post(std::function<void(NetworkRequests &)> work);
// The thread's requests when called in the network thread, else none.
NetworkRequests *here();
} // namespace NetworkThread
