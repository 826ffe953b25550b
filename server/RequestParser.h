#pragma once
// Splits the bytes a client sent into requests. Pure: it keeps no state between calls and
// never reads more than the limits allow, so a client cannot make the server hold an
// unbounded line. The answer logic looks only at the request line and at whether the request
// is conditional; the other headers are read just far enough to find where the next request
// starts and whether the client wants the connection kept.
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
    QString error;            // why a request is bad
    bool conditional = false; // If-Modified-Since or If-None-Match present
    QByteArray ifModifiedSince; // their values, trimmed (several If-None-Match lines joined)
    QByteArray ifNoneMatch;
    bool keepAlive = true;    // false: the client asked to close after the answer
    bool headOnly = false;    // HEAD: the answer goes without its body
};

Result parse(QByteArrayView data, const Limits &limits);

// The largest request parse() can accept whole: a connection buffers at least this much, so
// every request the parser allows is seen complete.
qsizetype maxRequestBytes(const Limits &limits);

// "GET /cv.jpg HTTP/1.1": a method of letters, a target, and an HTTP version, one blank apart,
// with no control characters.
bool isRequestLine(QByteArrayView line);

// The request target of a request line ("/cv.jpg?x=1" of "GET /cv.jpg?x=1 HTTP/1.1").
QByteArray target(QByteArrayView line);

} // namespace RequestParser
