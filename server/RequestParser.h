#pragma once
// Splits the bytes a client sent into requests. Pure: it keeps no state between calls and
// never reads more than the limits allow, so a client cannot make the server hold an
// unbounded line. The answer logic looks only at the request line and at whether the request
// is conditional; the other headers are read to find where the next request starts, whether
// the client wants the connection kept and whether it waits for leave to send its body.
//
// It is strict, as a server behind or in front of other HTTP software must be: every line
// ends in CR LF or a bare LF (as HTTP lets a recipient accept, and as common servers do), a
// CR is never anything else, header names are tokens followed directly by their colon, no line is folded,
// no control byte appears in a name or a value, the length of a body is said at most once,
// the target is a path (or the absolute form a proxy sends), an HTTP/1.1 request names its
// host in exactly one Host line (HTTP/1.0 may leave it out, never doubles it), and only GET
// and HEAD of HTTP/1.0 and HTTP/1.1 are served; a higher minor version (HTTP/1.2) is read as
// HTTP/1.1, as HTTP asks of a server. Anything else is refused, and the connection closed,
// instead of being read one way here and another way by a proxy.
//
// The limits are checked so that the verdict never depends on how the bytes were split into
// packets: a prefix of a request is either incomplete or already as bad as the whole, and a
// bad request is reported as soon as its bytes prove it, not when it ends.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace RequestParser {

enum class Status { Ok, Incomplete, BadRequest };

struct Limits {
    int maxLineBytes = 4096;     // the request line without its line end; also the empty lines before it
    int maxHeaderBytes = 16384;  // the header lines with their line ends and the closing empty line
    int maxBodyBytes = 65536;
};

struct Result {
    Status status = Status::Incomplete;
    QByteArray line;          // the request line, without its line end
    qsizetype consumed = 0;   // bytes of the request, headers and body included
    QString error;            // why a request is refused
    int refusalCode = 0;      // the status that answers a refused request: 400, 414, 417, 431, 501 or 505
    bool conditional = false; // If-Modified-Since or If-None-Match present
    QByteArray ifModifiedSince; // their values, trimmed (several If-None-Match lines joined)
    QByteArray ifNoneMatch;
    bool keepAlive = true;    // false: the client asked to close after the answer
    bool http10 = false;      // an HTTP/1.0 request: keeping the connection must be said (any other is read as 1.1)
    bool headOnly = false;    // HEAD: the answer goes without its body
    // Incomplete only: the headers are whole, the body is not, and the client waits for
    // "100 Continue" before it sends the body.
    bool expectsContinue = false;
};

Result parse(QByteArrayView data, const Limits &limits);

// The largest request parse() can accept whole: a connection buffers at least this much, so
// every request the parser allows is seen complete.
qsizetype maxRequestBytes(const Limits &limits);

// The request target of a request line ("/cv.jpg?x=1" of "GET /cv.jpg?x=1 HTTP/1.1").
QByteArray target(QByteArrayView line);

} // namespace RequestParser
