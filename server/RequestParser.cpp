#include "server/RequestParser.h"

namespace RequestParser {

namespace {

QByteArrayView stripCr(QByteArrayView line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

Result bad(const QString &why)
{
    Result r;
    r.status = Status::BadRequest;
    r.error = why;
    return r;
}

bool isMethodChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool hasName(QByteArrayView header, QByteArrayView lowerName)
{
    return header.size() >= lowerName.size()
        && header.first(lowerName.size()).compare(lowerName, Qt::CaseInsensitive) == 0;
}

// The value of a Content-Length header line, -1 when the line is another header, -2 when
// the value is not a plain decimal number.
qint64 contentLength(QByteArrayView header)
{
    static constexpr QByteArrayView kName("content-length:");
    if (!hasName(header, kName))
        return -1;
    const QByteArrayView value = header.sliced(kName.size()).trimmed();
    if (value.isEmpty() || value.size() > 12)
        return -2;
    qint64 n = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return -2;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Whether a comma-separated header value holds the token (case-insensitive).
bool hasToken(QByteArrayView value, QByteArrayView token)
{
    while (!value.isEmpty()) {
        const qsizetype comma = value.indexOf(',');
        const QByteArrayView item = (comma < 0 ? value : value.first(comma)).trimmed();
        if (item.compare(token, Qt::CaseInsensitive) == 0)
            return true;
        if (comma < 0)
            break;
        value = value.sliced(comma + 1);
    }
    return false;
}

// The line content of a request line that is still missing its end may grow by one CR
// before the LF: anything longer is over the limit whatever follows.
bool unfinishedLineTooLong(QByteArrayView rest, int maxLineBytes)
{
    if (rest.size() > qsizetype(maxLineBytes) + 1)
        return true;
    return rest.size() == qsizetype(maxLineBytes) + 1 && !rest.endsWith('\r');
}

} // namespace

qsizetype maxRequestBytes(const Limits &limits)
{
    // Empty lines before the request, the line and its CR LF, the headers, the body.
    return qsizetype(limits.maxLineBytes) * 2 + 2 + limits.maxHeaderBytes + limits.maxBodyBytes;
}

bool isRequestLine(QByteArrayView line)
{
    for (char c : line) {
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return false;
    }
    const qsizetype first = line.indexOf(' ');
    if (first <= 0)
        return false;
    const qsizetype second = line.indexOf(' ', first + 1);
    if (second < 0 || second == first + 1 || line.indexOf(' ', second + 1) >= 0)
        return false;
    for (char c : line.first(first)) {
        if (!isMethodChar(c))
            return false;
    }
    const QByteArrayView version = line.sliced(second + 1);
    return version.startsWith("HTTP/") && version.size() > 5;
}

QByteArray target(QByteArrayView line)
{
    const qsizetype first = line.indexOf(' ');
    const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
    if (second < 0)
        return {};
    return line.sliced(first + 1, second - first - 1).toByteArray();
}

Result parse(QByteArrayView data, const Limits &limits)
{
    // Empty lines before a request are allowed and skipped, up to the length of a line.
    qsizetype start = 0;
    while (start < data.size() && (data[start] == '\r' || data[start] == '\n'))
        ++start;
    if (start > limits.maxLineBytes)
        return bad(QStringLiteral("request line too long"));
    const qsizetype lineEnd = data.indexOf('\n', start);
    if (lineEnd < 0) {
        if (unfinishedLineTooLong(data.sliced(start), limits.maxLineBytes))
            return bad(QStringLiteral("request line too long"));
        return Result{};
    }
    const QByteArrayView line = stripCr(data.sliced(start, lineEnd - start));
    if (line.size() > limits.maxLineBytes)
        return bad(QStringLiteral("request line too long"));
    if (!isRequestLine(line))
        return bad(QStringLiteral("not an HTTP request"));

    Result r;
    r.headOnly = line.startsWith("HEAD ");
    // HTTP/1.1 keeps the connection unless told otherwise; HTTP/1.0 closes unless told.
    r.keepAlive = !line.endsWith(" HTTP/1.0");
    qint64 bodyBytes = 0;
    const qsizetype headerStart = lineEnd + 1;
    qsizetype pos = headerStart;
    for (;;) {
        const qsizetype end = data.indexOf('\n', pos);
        if (end < 0) {
            // Whatever completes the block, it is at least this long.
            if (data.size() - headerStart > limits.maxHeaderBytes)
                return bad(QStringLiteral("request header too long"));
            return Result{};
        }
        if (end + 1 - headerStart > limits.maxHeaderBytes)
            return bad(QStringLiteral("request header too long"));
        const QByteArrayView header = stripCr(data.sliced(pos, end - pos));
        pos = end + 1;
        if (header.isEmpty())
            break;
        if (hasName(header, "transfer-encoding:"))
            return bad(QStringLiteral("request body not supported"));
        const qint64 length = contentLength(header);
        if (length == -2 || length > limits.maxBodyBytes)
            return bad(QStringLiteral("bad request body length"));
        if (length >= 0)
            bodyBytes = length;
        if (hasName(header, "if-modified-since:") || hasName(header, "if-none-match:"))
            r.conditional = true;
        if (hasName(header, "if-modified-since:"))
            r.ifModifiedSince = header.sliced(18).trimmed().toByteArray();
        if (hasName(header, "if-none-match:"))
            r.ifNoneMatch += (r.ifNoneMatch.isEmpty() ? "" : ", ") + header.sliced(14).trimmed().toByteArray();
        if (hasName(header, "connection:")) {
            const QByteArrayView value = header.sliced(11);
            if (hasToken(value, "close"))
                r.keepAlive = false;
            else if (hasToken(value, "keep-alive"))
                r.keepAlive = true;
        }
    }
    if (data.size() - pos < bodyBytes)
        return Result{};
    r.status = Status::Ok;
    r.line = line.toByteArray();
    r.consumed = pos + bodyBytes;
    return r;
}

} // namespace RequestParser
