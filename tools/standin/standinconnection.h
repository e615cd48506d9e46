#pragma once

#include "standinrequest.h"
#include "standinrequestparser.h"
#include "standinresponse.h"

#include <QObject>

#include <functional>

class QTcpSocket;

// One accepted connection: reads one request, asks the responder, writes the answer and
// closes (every answer says "Connection: close"). Deletes itself, and with it the socket,
// once the peer is gone. A body made of pieces is written a piece at a time, so that no more
// than a piece or two of it is ever held.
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
    void sendPieces(const StandInResponse &response);
    void sendNextPiece();
    void closeIfGone();

    QTcpSocket *m_socket;
    Responder m_responder;
    StandInRequestParser m_parser;
    std::function<QByteArray()> m_pieces; // the rest of a body sent a piece at a time
    bool m_chunked = false;
};
