#pragma once

#include "standinrequest.h"

#include <QByteArray>

// Reads one HTTP/1.x request from bytes that may arrive in any number of pieces.
// A request body (Content-Length) is read and dropped: no route of ours takes one.
class StandInRequestParser {
public:
    enum class State { Incomplete, Complete, Invalid };

    // Appends bytes and tells how far the request has come. After Complete or Invalid,
    // further bytes are ignored.
    State feed(const QByteArray &bytes);
    State state() const { return m_state; }

    // Valid after Complete.
    const StandInRequest &request() const { return m_request; }
    // Valid after Invalid: the status to answer with.
    int errorStatus() const { return m_errorStatus; }

private:
    State parse();
    State fail(int status);
    bool parseHead(const QByteArray &head);

    QByteArray m_buffer;
    StandInRequest m_request;
    State m_state = State::Incomplete;
    qsizetype m_scanFrom = 0;
    qsizetype m_bodyStart = -1;
    qsizetype m_bodyLength = 0;
    int m_errorStatus = 0;
};
