/*
 * Carries one HTTP exchange over a socket. Arriving bytes go to the parser until it reports a
 * complete or invalid request; the responder's answer then passes the hang, gate and delay stages
 * before it is written. A plain body is written at once, while a body of pieces is pulled from its
 * function as the socket drains or as a timer ticks. The waiting stages hold their own copy of the
 * response and are tied to this object, so they end with it. Closing runs through the socket's
 * signals, which schedule the deletion.
 */
#include "standinconnection.h"

#include "standingate.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

// A body made of pieces gets its next piece once no more than this waits to be sent.
constexpr qint64 writeLowWater = 64 * 1024;

// An unlisted code still needs some phrase on the status line; clients go by the number.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 410:
        return "Gone";
    case 413:
        return "Content Too Large";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

// Names are compared without regard to case, as HTTP has them. head() and sendPieces() both ask
// this about Content-Length and so agree on whether the body is chunked.
bool hasHeader(const StandInResponse &response, const QByteArray &name)
{
    for (const auto &header : response.headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray head(const StandInResponse &response)
{
    QByteArray text
        = "HTTP/1.1 " + QByteArray::number(response.statusCode) + ' ' + reasonPhrase(response.statusCode) + "\r\n";
    for (const auto &[name, value] : response.headers)
        text += name + ": " + value + "\r\n";
    // The length is that of the whole body even when cutAfter will shorten it, so the peer can
    // tell that bytes are missing.
    if (!hasHeader(response, "Content-Length")) {
        text += response.pieces ? QByteArray("Transfer-Encoding: chunked\r\n")
                                : "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    }
    if (!hasHeader(response, "Connection"))
        text += "Connection: close\r\n";
    return text + "\r\n";
}

} // namespace

StandInConnection::StandInConnection(QTcpSocket *socket, Responder responder, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_responder(std::move(responder))
{
    // As a child, the socket is deleted together with this object.
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &StandInConnection::readRequest);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // A reset connection may report only an error, never disconnected.
    connect(m_socket, &QTcpSocket::errorOccurred, this, &StandInConnection::closeIfGone);
    // Bytes (or the peer's close) may have arrived before this object took the socket.
    QTimer::singleShot(0, this, [this] {
        // Reading comes first, so a request already received is still parsed if the peer has
        // closed since. The check after it stands in for a disconnected signal sent before the
        // connections above existed.
        readRequest();
        closeIfGone();
    });
}

void StandInConnection::readRequest()
{
    // Read before the state is checked, so late bytes are drained and do not pile up in the socket
    // while an answer waits.
    const QByteArray bytes = m_socket->readAll();
    // Bytes after the first request (a pipelined second one) get no answer: we close.
    if (bytes.isEmpty() || m_parser.state() != StandInRequestParser::State::Incomplete)
        return;
    switch (m_parser.feed(bytes)) {
    case StandInRequestParser::State::Incomplete:
        break;
    case StandInRequestParser::State::Complete:
        answer(m_responder(m_parser.request()));
        break;
    case StandInRequestParser::State::Invalid:
        send(StandInResponse::status(m_parser.errorStatus()));
        break;
    }
}

void StandInConnection::answer(const StandInResponse &response)
{
    // Nothing is scheduled; the object just lives on until the peer leaves.
    if (response.hang)
        return;
    // A gate destroyed earlier leaves a null QPointer, and the answer goes out as if it had none.
    if (response.heldBy && !response.heldBy->isOpen()) {
        StandInResponse released = response;
        // Without its gate, the copy goes straight to the delay on the second pass. So delayMs
        // counts from the opening: 200 means 200 ms after it.
        released.heldBy.clear();
        connect(response.heldBy, &StandInGate::opened, this, [this, released] { answer(released); });
        return;
    }
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, this, [this, response] { send(response); });
    else
        send(response);
}

void StandInConnection::send(const StandInResponse &response)
{
    // The peer may have left while the answer waited; this object is about to go.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (response.pieces) {
        sendPieces(response);
        return;
    }
    // With a body of 1000 bytes, a cutAfter of 10 sends 10 and 0 sends the head alone; a cutAfter
    // of 2000 is capped at 1000.
    const qsizetype bodyBytes
        = response.cutAfter >= 0 ? qMin(response.cutAfter, response.body.size()) : response.body.size();
    m_socket->write(head(response));
    m_socket->write(response.body.left(bodyBytes));
    // Closes once the written bytes have left; disconnected() then deletes this object.
    m_socket->disconnectFromHost();
}

void StandInConnection::sendPieces(const StandInResponse &response)
{
    m_socket->write(head(response));
    m_pieces = response.pieces;
    m_chunked = !hasHeader(response, "Content-Length");
    // With a pace, the first piece leaves after one interval, not at once. The timer ticks on
    // after the last piece, where sendNextPiece() finds m_pieces empty and returns.
    if (response.pieceIntervalMs > 0) {
        auto *pace = new QTimer(this);
        connect(pace, &QTimer::timeout, this, &StandInConnection::sendNextPiece);
        pace->start(response.pieceIntervalMs);
        return;
    }
    // Each batch of bytes leaving the socket asks for the next piece; the direct call below makes
    // the first one.
    connect(m_socket, &QTcpSocket::bytesWritten, this, &StandInConnection::sendNextPiece);
    sendNextPiece();
}

void StandInConnection::sendNextPiece()
{
    // At most one piece is added on top of 64 KiB, so pieces of 64 KiB keep about 128 KiB waiting
    // at most.
    if (!m_pieces || m_socket->state() != QAbstractSocket::ConnectedState || m_socket->bytesToWrite() > writeLowWater)
        return;
    const QByteArray piece = m_pieces();
    if (piece.isEmpty()) {
        // Cleared before closing, because the last bytes leaving, or a timer tick, call this
        // method again.
        m_pieces = nullptr;
        // A chunk of size zero ends a chunked body, which is why an empty piece can serve as the
        // end mark.
        if (m_chunked)
            m_socket->write("0\r\n\r\n");
        m_socket->disconnectFromHost();
        return;
    }
    // The chunk size is in hexadecimal: a piece of 65536 bytes is led by "10000".
    if (m_chunked)
        m_socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
    else
        m_socket->write(piece);
}

// An error need not mean the connection is gone, so the state decides. A second deleteLater()
// after the one from disconnected() does no harm.
void StandInConnection::closeIfGone()
{
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        deleteLater();
}
