#include "standinrequestparser.h"

#include <algorithm>

namespace {

// Far above what any client of ours sends; a bound keeps a broken client from growing memory.
constexpr qsizetype maxHeadBytes = 64 * 1024;
constexpr qsizetype maxBodyBytes = 16 * 1024 * 1024;

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c <= ' ' || c >= 0x7f || c == ':')
            return false;
    }
    return true;
}

} // namespace

StandInRequestParser::State StandInRequestParser::feed(const QByteArray &bytes)
{
    if (m_state != State::Incomplete)
        return m_state;
    m_buffer.append(bytes);
    m_state = parse();
    return m_state;
}

StandInRequestParser::State StandInRequestParser::parse()
{
    if (m_bodyStart < 0) {
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n", m_scanFrom);
        if (headEnd < 0) {
            // The end may straddle pieces; scanning only the new bytes keeps a client that
            // sends byte by byte from costing quadratic time.
            m_scanFrom = std::max<qsizetype>(0, m_buffer.size() - 3);
            return m_buffer.size() > maxHeadBytes ? fail(431) : State::Incomplete;
        }
        if (headEnd > maxHeadBytes)
            return fail(431);
        if (!parseHead(m_buffer.left(headEnd)))
            return fail(400);
        // Chunked request bodies never come from our clients; refusing them keeps this small.
        if (m_request.header("Transfer-Encoding"))
            return fail(501);
        if (const auto length = m_request.header("Content-Length")) {
            bool ok = false;
            m_bodyLength = length->trimmed().toLongLong(&ok);
            if (!ok || m_bodyLength < 0)
                return fail(400);
            if (m_bodyLength > maxBodyBytes)
                return fail(413);
        }
        m_bodyStart = headEnd + 4;
    }
    if (m_buffer.size() - m_bodyStart < m_bodyLength)
        return State::Incomplete;
    m_buffer.clear();
    return State::Complete;
}

StandInRequestParser::State StandInRequestParser::fail(int status)
{
    m_errorStatus = status;
    m_buffer.clear();
    return State::Invalid;
}

bool StandInRequestParser::parseHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || requestLine[1].isEmpty()
        || !requestLine[2].startsWith("HTTP/1.")) {
        return false;
    }
    m_request.method = requestLine[0];
    m_request.target = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].chopped(lines[i].endsWith('\r') ? 1 : 0);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || !isToken(line.left(colon)))
            return false;
        m_request.headers.append({ line.left(colon), line.mid(colon + 1).trimmed() });
    }
    return true;
}
