/*
 * Interprets the raw target and headers anew at each call and keeps no result.
 */
#include "standinrequest.h"

QUrl StandInRequest::url() const
{
    // The target is still percent-encoded as received.
    return QUrl::fromEncoded(target);
}

std::optional<QByteArray> StandInRequest::header(const QByteArray &name) const
{
    for (const auto &[headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}
