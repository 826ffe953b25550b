#pragma once
// Splits the bytes a client sent into requests. Pure: it keeps no state between calls and
// never reads more than the limits allow, so a client cannot make the server hold an
// unbounded line. The answer logic looks only at the request line; the headers are read just
// far enough to find where the next request starts.

#include <QByteArray>
#include <QString>

namespace RequestParser {

enum class Status { Ok, Incomplete, BadRequest };

struct Limits {
    int maxLineBytes = 4096;
    int maxHeaderBytes = 16384;
    int maxBodyBytes = 65536;
};

struct Result {
    Status status = Status::Incomplete;
    QByteArray line;       // the request line, without its line end
    qsizetype consumed = 0;  // bytes of the request, headers and body included
    QString error;         // why a request is bad
};

Result parse(const QByteArray &data, const Limits &limits);

// "GET /cv.jpg HTTP/1.1": a method of letters, a target, and an HTTP version, one blank apart,
// with no control characters.
bool isRequestLine(const QByteArray &line);

} // namespace RequestParser
