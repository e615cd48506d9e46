#pragma once

#include "standinrequest.h"
#include "standinrequestparser.h"
#include "standinresponse.h"

#include <QObject>

#include <functional>

class QTcpSocket;

// One accepted connection: reads one request, asks the responder, writes the answer and
// closes (every answer says "Connection: close"). Deletes itself, and with it the socket,
// once the peer is gone.
class StandInConnection : public QObject {
    Q_OBJECT
public:
    using Responder = std::function<StandInResponse(const StandInRequest &)>;

    // Takes ownership of the socket.
    StandInConnection(QTcpSocket *socket, Responder responder, QObject *parent);

private:
    void readRequest();
    void answer(const StandInResponse &response);
    void send(const StandInResponse &response);
    void closeIfGone();

    QTcpSocket *m_socket;
    Responder m_responder;
    StandInRequestParser m_parser;
};
