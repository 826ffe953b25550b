#include "server/RequestParser.h"

#include <QByteArrayView>
#include <QList>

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

// The value of a Content-Length header line, -1 when the line is another header, -2 when
// the value is not a plain decimal number.
qint64 contentLength(QByteArrayView header)
{
    static constexpr QByteArrayView kName("content-length:");
    if (header.size() < kName.size() || header.first(kName.size()).compare(kName, Qt::CaseInsensitive) != 0)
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

bool isChunked(QByteArrayView header)
{
    static constexpr QByteArrayView kName("transfer-encoding:");
    return header.size() >= kName.size()
        && header.first(kName.size()).compare(kName, Qt::CaseInsensitive) == 0;
}

} // namespace

bool isRequestLine(const QByteArray &line)
{
    for (char c : line) {
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return false;
    }
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty())
        return false;
    for (char c : parts[0]) {
        if (!isMethodChar(c))
            return false;
    }
    return parts[2].startsWith("HTTP/") && parts[2].size() > 5;
}

Result parse(const QByteArray &data, const Limits &limits)
{
    // Empty lines before a request are allowed and skipped.
    qsizetype start = 0;
    while (start < data.size() && (data[start] == '\r' || data[start] == '\n'))
        ++start;
    if (start > limits.maxLineBytes)
        return bad(QStringLiteral("request line too long"));
    const QByteArrayView view(data);
    const qsizetype lineEnd = view.indexOf('\n', start);
    if (lineEnd < 0) {
        if (data.size() - start > limits.maxLineBytes)
            return bad(QStringLiteral("request line too long"));
        Result r;
        r.consumed = 0;
        return r;
    }
    if (lineEnd - start > limits.maxLineBytes + 1)
        return bad(QStringLiteral("request line too long"));
    const QByteArray line = stripCr(view.sliced(start, lineEnd - start)).toByteArray();
    if (!isRequestLine(line))
        return bad(QStringLiteral("not an HTTP request"));

    qint64 bodyBytes = 0;
    qsizetype pos = lineEnd + 1;
    for (;;) {
        if (pos - lineEnd > limits.maxHeaderBytes)
            return bad(QStringLiteral("request header too long"));
        const qsizetype end = view.indexOf('\n', pos);
        if (end < 0) {
            if (data.size() - lineEnd > limits.maxHeaderBytes)
                return bad(QStringLiteral("request header too long"));
            return Result{};
        }
        const QByteArrayView header = stripCr(view.sliced(pos, end - pos));
        pos = end + 1;
        if (header.isEmpty())
            break;
        if (isChunked(header))
            return bad(QStringLiteral("request body not supported"));
        const qint64 length = contentLength(header);
        if (length == -2 || length > limits.maxBodyBytes)
            return bad(QStringLiteral("bad request body length"));
        if (length >= 0)
            bodyBytes = length;
    }
    if (data.size() - pos < bodyBytes)
        return Result{};
    Result r;
    r.status = Status::Ok;
    r.line = line;
    r.consumed = pos + bodyBytes;
    return r;
}

} // namespace RequestParser
