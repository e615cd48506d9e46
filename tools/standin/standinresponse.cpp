#include "standinresponse.h"

StandInResponse StandInResponse::ok(const QByteArray &contentType, const QByteArray &body)
{
    StandInResponse response;
    response.headers = { { "Content-Type", contentType } };
    response.body = body;
    return response;
}

StandInResponse StandInResponse::status(int code)
{
    StandInResponse response;
    response.statusCode = code;
    response.headers = { { "Content-Type", "text/plain" } };
    return response;
}

StandInResponse StandInResponse::redirect(const QByteArray &location, int code)
{
    StandInResponse response = status(code);
    response.headers.append({ "Location", location });
    return response;
}
