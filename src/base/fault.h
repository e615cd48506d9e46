#pragma once

// What kind of failure an error is, for a caller that tells kinds apart (to tell a user why a
// forecast did not load); the error's text says the details for the log.
struct Fault {
    enum class Kind {
        Other,
        // No connection to the server: refused, no route, the name does not resolve.
        Unreachable,
        // Connected, but no answer within the time limits, or the connection closed without one.
        Silent,
        // The server's certificate is not trusted.
        Untrusted,
        // The server answered with an HTTP status that carries no usable content.
        Status,
        // The server answered with something that is not what was asked for.
        Unusable,
        // The service's page names no model run.
        NoRun,
    };

    Kind kind = Kind::Other;
    // The HTTP status, for Kind::Status.
    int status = 0;

    bool operator==(const Fault &) const = default;
};
