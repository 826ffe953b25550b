/*
 * Builds the picture server's HTTP answers as whole byte strings: a status line, header lines
 * ended by CR LF, an empty line, then the body. Picture answers carry a UTC Last-Modified date
 * formatted here and an ETag hashed from the JPEG bytes. headerValue reads a header back out of a
 * stored answer, and withConnection rewrites or adds its Connection line. Answers that end the
 * connection share one builder that adds Connection: close, and refusalAnswer maps the parser's
 * codes onto it.
 */
#include "server/HttpAnswers.h"

#include <QHashFunctions>

namespace HttpAnswers {

namespace {
// Indexed by dayOfWeek() - 1, because Qt numbers Monday as 1 and Sunday as 7.
const char *const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Pads to two digits: 7 gives "07", and 12 stays "12".
QByteArray twoDigits(int v) { return QByteArray::number(v).rightJustified(2, '0'); }
} // namespace

QByteArray rfc1123Date(const QDateTime &time)
{
    // Converting first makes every field below agree with the GMT suffix.
    const QDateTime utc = time.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    QByteArray out;
    // Each field has a fixed width, so the result is always 29 bytes, as in "Sun, 06 Nov 1994
    // 08:49:37 GMT".
    out.reserve(29);
    out += kDays[d.dayOfWeek() - 1];
    out += ", " + twoDigits(d.day()) + ' ' + kMonths[d.month() - 1] + ' ';
    // Year 999 gives "0999", so the field keeps four digits.
    out += QByteArray::number(d.year()).rightJustified(4, '0');
    out += ' ' + twoDigits(t.hour()) + ':' + twoDigits(t.minute()) + ':' + twoDigits(t.second());
    out += " GMT";
    return out;
}

QByteArray pictureAnswer(const QByteArray &jpeg, const QDateTime &time)
{
    // Content-Length counts only the JPEG bytes, which lets a keep-alive client find where the
    // next answer begins.
    QByteArray header = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(jpeg.size())
        + "\r\nConnection: keep-alive\r\nContent-Type: image/jpeg\r\nLast-Modified: "
        + rfc1123Date(time) + "\r\nETag: " + pictureETag(jpeg) + "\r\nServer: Corvala/J9\r\n\r\n";
    QByteArray answer;
    answer.reserve(header.size() + jpeg.size());
    answer += header;
    answer += jpeg;
    return answer;
}

QByteArray pictureETag(QByteArrayView jpeg)
{
    // Seed 0: the same bytes give the same tag in every run of the program.
    const quint64 hash = qHashBits(jpeg.data(), size_t(jpeg.size()), 0);
    // Padding to 16 hex digits gives every tag the same 18-byte form; a hash of 0xab becomes
    // "00000000000000ab" in quotes.
    return '"' + QByteArray::number(hash, 16).rightJustified(16, '0') + '"';
}

QByteArray notModifiedAnswer(const QByteArray &etag)
{
    QByteArray answer = QByteArrayLiteral("HTTP/1.1 304 Not Modified\r\nConnection: keep-alive\r\n");
    if (!etag.isEmpty())
        answer += "ETag: " + etag + "\r\n";
    answer += "Server: Corvala/J9\r\n\r\n";
    return answer;
}

QByteArray headerValue(QByteArrayView answer, QByteArrayView name)
{
    // With no blank line, headerEnd is -1 and the loop never runs, so the result is empty.
    const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
    // Starting after the first CR LF skips the status line; the loop ends at the CR LF that begins
    // the blank line.
    qsizetype pos = answer.indexOf("\r\n");
    while (pos >= 0 && pos < headerEnd) {
        const qsizetype start = pos + 2;
        const qsizetype end = answer.indexOf("\r\n", start);
        const QByteArrayView line = answer.sliced(start, end - start);
        // The colon must follow the name directly, so a query for "Content" does not match
        // "Content-Length".
        if (line.size() > name.size() && line.at(name.size()) == ':'
            && line.first(name.size()).compare(name, Qt::CaseInsensitive) == 0)
            return line.sliced(name.size() + 1).trimmed().toByteArray();
        pos = end;
    }
    return {};
}

QByteArray fileAnswer(const QByteArray &body, const QByteArray &contentType)
{
    QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nContent-Type: " + contentType + "\r\nServer: Corvala/J9\r\n\r\n";
    answer += body;
    return answer;
}

QByteArray notFoundAnswer()
{
    return QByteArrayLiteral("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                             "Server: Corvala/J9\r\n\r\n");
}

namespace {
// An answer with an empty body after which the connection is closed.
QByteArray closingAnswer(const char *status)
{
    // The status must be a code and its phrase, such as "400 Bad Request".
    return QByteArrayLiteral("HTTP/1.1 ") + status
        + QByteArrayLiteral("\r\nContent-Length: 0\r\nConnection: close\r\nServer: Corvala/J9\r\n\r\n");
}
} // namespace

QByteArray badRequestAnswer()
{
    return closingAnswer("400 Bad Request");
}

QByteArray refusalAnswer(int code)
{
    switch (code) {
    case 414:
        return closingAnswer("414 URI Too Long");
    case 417:
        return closingAnswer("417 Expectation Failed");
    case 431:
        return closingAnswer("431 Request Header Fields Too Large");
    case 501:
        return closingAnswer("501 Not Implemented");
    case 505:
        return closingAnswer("505 HTTP Version Not Supported");
    default:
        // Any code not listed, including 400 itself, gets the 400 answer.
        return badRequestAnswer();
    }
}

QByteArray continueAnswer()
{
    return QByteArrayLiteral("HTTP/1.1 100 Continue\r\n\r\n");
}

QByteArray withConnection(const QByteArray &answer, QByteArrayView value)
{
    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return answer;
    // Each header line starts after a CR LF; the status line is never one.
    static constexpr QByteArrayView kName("\r\nconnection:");
    qsizetype at = 0;
    // Every CR LF before the blank line may begin a header line, and a match is a case-insensitive
    // "\r\nconnection:". The qMin keeps the slice inside the answer near its end.
    while ((at = answer.indexOf("\r\n", at)) >= 0 && at < headEnd) {
        const QByteArrayView start = QByteArrayView(answer).sliced(at, qMin(kName.size(), answer.size() - at));
        if (start.compare(kName, Qt::CaseInsensitive) == 0)
            break;
        at += 2;
    }
    const QByteArray line = "\r\nConnection: " + value.toByteArray();
    // With no Connection line, the new one goes in just before the blank line and becomes the last
    // header.
    if (at < 0 || at >= headEnd)
        return QByteArray(answer).insert(headEnd, line);
    const qsizetype lineEnd = answer.indexOf("\r\n", at + 2);
    // When the line is already byte for byte the same, the answer is returned as the same shared
    // bytes.
    if (QByteArrayView(answer).sliced(at, lineEnd - at) == line)
        return answer;
    // Replaces the span from the CR LF before the old line up to the CR LF that ends it.
    return QByteArray(answer).replace(at, lineEnd - at, line);
}

QByteArray requestTimeoutAnswer()
{
    return QByteArrayLiteral("HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\n"
                             "Connection: close\r\nServer: Corvala/J9\r\n\r\n");
}

QByteArray noPictureAnswer()
{
    // Keeps the connection with a one-second retry, while the viewer-limit answer below closes it
    // and asks for a wait of 30.
    return QByteArrayLiteral("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nRetry-After: 1\r\n"
                             "Connection: keep-alive\r\nServer: Corvala/J9\r\n\r\n");
}

QByteArray viewerLimitAnswer()
{
    return QByteArrayLiteral("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nRetry-After: 30\r\n"
                             "Connection: close\r\nServer: Corvala/J9\r\n\r\n");
}

} // namespace HttpAnswers
