#include "server/RequestParser.h"

#include <QList>

namespace RequestParser {

namespace {

// Why a request is refused, and with which status; code 0: nothing against it.
struct Refusal {
    int code = 0;
    QString why;
};

Refusal refusal(int code, const char *why) { return Refusal{code, QString::fromLatin1(why)}; }

Result refused(const Refusal &why)
{
    Result r;
    r.status = Status::BadRequest;
    r.refusalCode = why.code;
    r.error = why.why;
    return r;
}

Result bad(const char *why) { return refused(refusal(400, why)); }

bool isControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

// The characters of a method or a header name.
bool isTokenChar(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "HTTP/" digit "." digit: a version, whether served or not.
bool isVersion(QByteArrayView v)
{
    return v.size() == 8 && v.startsWith("HTTP/") && isDigit(v[5]) && v[6] == '.' && isDigit(v[7]);
}

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The characters a host name may hold, percent escapes aside: letters, digits, "-._~" and
// the sub-delimiters of a URI.
bool isHostNameChar(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c))
        return true;
    return c != 0 && QByteArrayView("-._~!$&'()*+,;=").contains(c);
}

bool isHostName(QByteArrayView name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == '%') {
            if (i + 2 >= name.size() || !isHexDigit(name[i + 1]) || !isHexDigit(name[i + 2]))
                return false;
            i += 2;
        } else if (!isHostNameChar(name[i])) {
            return false;
        }
    }
    return true;
}

// "[...]": an IPv6 address or a future address form, read as far as its characters.
bool isAddressLiteral(QByteArrayView literal)
{
    if (literal.size() < 3 || literal.front() != '[' || literal.back() != ']')
        return false;
    const QByteArrayView inside = literal.sliced(1, literal.size() - 2);
    if (inside.front() == 'v' || inside.front() == 'V') {
        const qsizetype dot = inside.indexOf('.');
        if (dot < 2 || dot + 1 == inside.size())
            return false;
        for (char c : inside.sliced(1, dot - 1)) {
            if (!isHexDigit(c))
                return false;
        }
        for (char c : inside.sliced(dot + 1)) {
            if (c != ':' && !isHostNameChar(c))
                return false;
        }
        return true;
    }
    if (!inside.contains(':'))
        return false;
    for (char c : inside) {
        if (!isHexDigit(c) && c != ':' && c != '.')
            return false;
    }
    return true;
}

// A host and an optional port, as the Host header and the authority of an absolute target
// hold them. No white space, no user name, no path: "a b" or "a/b@c" is no host.
bool isHostAndPort(QByteArrayView value)
{
    QByteArrayView host = value;
    QByteArrayView rest;
    if (value.startsWith('[')) {
        const qsizetype close = value.indexOf(']');
        if (close < 0)
            return false;
        host = value.first(close + 1);
        rest = value.sliced(close + 1);
        if (!isAddressLiteral(host))
            return false;
    } else {
        const qsizetype colon = value.indexOf(':');
        if (colon >= 0) {
            host = value.first(colon);
            rest = value.sliced(colon);
        }
        if (!isHostName(host))
            return false;
    }
    if (rest.isEmpty())
        return true;
    if (rest.front() != ':')
        return false;
    for (char c : rest.sliced(1)) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

// A path ("/cv.jpg?x=1"), or the absolute form a proxy sends ("http://host:3080/cv.jpg").
// "*" belongs to OPTIONS and the bare authority to CONNECT, neither of them served.
Refusal checkTarget(QByteArrayView target)
{
    if (target.startsWith('/'))
        return {};
    for (QByteArrayView scheme : {QByteArrayView("http://"), QByteArrayView("https://")}) {
        if (target.size() < scheme.size() || target.first(scheme.size()).compare(scheme, Qt::CaseInsensitive) != 0)
            continue;
        QByteArrayView authority = target.sliced(scheme.size());
        for (char end : {'/', '?', '#'}) {
            const qsizetype at = authority.indexOf(end);
            if (at >= 0)
                authority = authority.first(at);
        }
        // An http URI without a host names nothing.
        if (authority.isEmpty() || authority.front() == ':' || !isHostAndPort(authority))
            return refusal(400, "malformed request target");
        return {};
    }
    return refusal(400, "request target is not a path");
}

Refusal checkRequestLine(QByteArrayView line)
{
    for (char c : line) {
        if (isControl(c))
            return refusal(400, "control character in the request line");
    }
    const qsizetype first = line.indexOf(' ');
    const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
    if (first <= 0 || second < 0 || second == first + 1 || second + 1 == line.size()
        || line.indexOf(' ', second + 1) >= 0)
        return refusal(400, "not an HTTP request");
    const QByteArrayView method = line.first(first);
    const QByteArrayView version = line.sliced(second + 1);
    if (!isToken(method))
        return refusal(400, "malformed method");
    if (!isVersion(version))
        return refusal(400, "malformed HTTP version");
    // A higher minor version of HTTP/1 is read as HTTP/1.1, the highest this server speaks.
    if (version[5] != '1')
        return refusal(505, "HTTP version not supported");
    if (method != "GET" && method != "HEAD")
        return refusal(501, "method not implemented");
    return checkTarget(line.sliced(first + 1, second - first - 1));
}

// The beginning of a request line whose end has not come: refused as soon as it holds a byte
// that the whole line would be refused for, a control byte or a method that is no token. A
// CR at its very end may still be followed by its LF.
Refusal checkLineStart(QByteArrayView start)
{
    const QByteArrayView text = start.endsWith('\r') ? start.chopped(1) : start;
    for (char c : text) {
        if (isControl(c))
            return refusal(400, "control character in the request line");
    }
    const qsizetype space = text.indexOf(' ');
    const QByteArrayView method = space < 0 ? text : text.first(space);
    for (char c : method) {
        if (!isTokenChar(c))
            return refusal(400, "malformed method");
    }
    return {};
}

// The headers that matter to the framing and the answer, as read so far.
struct Headers {
    qint64 bodyBytes = -1;   // -1: no Content-Length
    bool expectsContinue = false;
    bool close = false;
    bool keepAlive = false;
    bool conditional = false;
    bool host = false;
    QByteArray ifModifiedSince;
    QByteArray ifNoneMatch; // several lines joined with ", "
};

bool isName(QByteArrayView name, QByteArrayView lowerName)
{
    return name.compare(lowerName, Qt::CaseInsensitive) == 0;
}

// The items of a comma-separated header value, trimmed; empty items are left out.
QList<QByteArrayView> listItems(QByteArrayView value)
{
    QList<QByteArrayView> items;
    while (!value.isEmpty()) {
        const qsizetype comma = value.indexOf(',');
        const QByteArrayView item = (comma < 0 ? value : value.first(comma)).trimmed();
        if (!item.isEmpty())
            items << item;
        value = comma < 0 ? QByteArrayView() : value.sliced(comma + 1);
    }
    return items;
}

// A plain decimal number of at most twelve digits, -1 for anything else.
qint64 decimal(QByteArrayView value)
{
    if (value.isEmpty() || value.size() > 12)
        return -1;
    qint64 n = 0;
    for (char c : value) {
        if (!isDigit(c))
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

Refusal readContentLength(QByteArrayView value, const Limits &limits, Headers &h)
{
    // Two lengths are how one request is read as two by a proxy and a server: never chosen between.
    if (h.bodyBytes >= 0)
        return refusal(400, "duplicate Content-Length");
    const qint64 length = decimal(value);
    if (length < 0 || length > limits.maxBodyBytes)
        return refusal(400, "bad request body length");
    h.bodyBytes = length;
    return {};
}

Refusal readExpect(QByteArrayView value, Headers &h)
{
    for (QByteArrayView item : listItems(value)) {
        if (item.compare("100-continue", Qt::CaseInsensitive) != 0)
            return refusal(417, "expectation not supported");
        h.expectsContinue = true;
    }
    return {};
}

Refusal readHost(QByteArrayView value, Headers &h)
{
    // Two hosts, or one that is no host, leave open which site is meant: a proxy and the
    // server could each pick another.
    if (h.host)
        return refusal(400, "more than one Host");
    if (!value.isEmpty() && !isHostAndPort(value))
        return refusal(400, "malformed Host");
    h.host = true;
    return {};
}

Refusal readHeader(QByteArrayView name, QByteArrayView value, const Limits &limits, Headers &h)
{
    if (isName(name, "host"))
        return readHost(value, h);
    if (isName(name, "content-length"))
        return readContentLength(value, limits, h);
    if (isName(name, "transfer-encoding"))
        return refusal(501, "transfer coding not implemented");
    if (isName(name, "expect"))
        return readExpect(value, h);
    if (isName(name, "connection")) {
        for (QByteArrayView item : listItems(value)) {
            h.close = h.close || item.compare("close", Qt::CaseInsensitive) == 0;
            h.keepAlive = h.keepAlive || item.compare("keep-alive", Qt::CaseInsensitive) == 0;
        }
    } else if (isName(name, "if-modified-since")) {
        h.conditional = true;
        h.ifModifiedSince = value.trimmed().toByteArray();
    } else if (isName(name, "if-none-match")) {
        h.conditional = true;
        h.ifNoneMatch += (h.ifNoneMatch.isEmpty() ? "" : ", ") + value.trimmed().toByteArray();
    }
    return {};
}

// One header line without its CR LF.
Refusal checkHeaderLine(QByteArrayView line, const Limits &limits, Headers &h)
{
    if (line.front() == ' ' || line.front() == '\t')
        return refusal(400, "folded header line");
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return refusal(400, "header line without a colon");
    const QByteArrayView name = line.first(colon);
    if (name.isEmpty())
        return refusal(400, "empty header name");
    if (name.back() == ' ' || name.back() == '\t')
        return refusal(400, "white space before a header's colon");
    if (!isToken(name))
        return refusal(400, "malformed header name");
    const QByteArrayView value = line.sliced(colon + 1);
    for (char c : value) {
        if (isControl(c) && c != '\t')
            return refusal(400, "control character in a header");
    }
    return readHeader(name, value.trimmed(), limits, h);
}

// A request line over the limit. Its method and version are short, so what is long is its
// target, and that is told as such (414), as other servers do; only its first maxLineBytes
// bytes are judged, so that the verdict is the same before the line has ended as after.
Refusal lineTooLong(QByteArrayView line, int maxLineBytes)
{
    const QByteArrayView start = line.first(qMin(line.size(), qsizetype(maxLineBytes)));
    if (const Refusal why = checkLineStart(start); why.code != 0)
        return why;
    if (!start.contains(' '))
        return refusal(400, "request line too long");
    return refusal(414, "request line too long");
}

// The line content of a request line that is still missing its end may grow by one CR
// before the LF: anything longer is over the limit whatever follows.
bool unfinishedLineTooLong(QByteArrayView rest, int maxLineBytes)
{
    if (rest.size() > qsizetype(maxLineBytes) + 1)
        return true;
    return rest.size() == qsizetype(maxLineBytes) + 1 && !rest.endsWith('\r');
}

// Where the header block of a request that starts at headerStart ends (just past its empty
// line), reading its lines into h; -1 while the block is incomplete.
qsizetype readHeaderBlock(QByteArrayView data, qsizetype headerStart, const Limits &limits, Headers &h,
                          Refusal &why)
{
    qsizetype pos = headerStart;
    for (;;) {
        const qsizetype end = data.indexOf('\n', pos);
        if (end < 0) {
            // Whatever completes the block, it is at least this long.
            if (data.size() - headerStart > limits.maxHeaderBytes)
                why = refusal(431, "request header too long");
            return -1;
        }
        if (end + 1 - headerStart > limits.maxHeaderBytes) {
            why = refusal(431, "request header too long");
            return -1;
        }
        // CR LF or a bare LF ends a line; a CR anywhere else is refused with the line.
        const qsizetype lineEnd = end > pos && data[end - 1] == '\r' ? end - 1 : end;
        const QByteArrayView line = data.sliced(pos, lineEnd - pos);
        pos = end + 1;
        if (line.isEmpty())
            return pos;
        why = checkHeaderLine(line, limits, h);
        if (why.code != 0)
            return -1;
    }
}

} // namespace

qsizetype maxRequestBytes(const Limits &limits)
{
    // Empty lines before the request, the line and its CR LF, the headers, the body.
    return qsizetype(limits.maxLineBytes) * 2 + 2 + limits.maxHeaderBytes + limits.maxBodyBytes;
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
        return bad("request line too long");
    const qsizetype lineEnd = data.indexOf('\n', start);
    if (lineEnd < 0) {
        if (unfinishedLineTooLong(data.sliced(start), limits.maxLineBytes))
            return refused(lineTooLong(data.sliced(start), limits.maxLineBytes));
        // Bytes that no request line starts with (a TLS hello, a binary protocol) are refused at
        // once, not after the wait for a line end that may never come.
        if (const Refusal why = checkLineStart(data.sliced(start)); why.code != 0)
            return refused(why);
        return Result{};
    }
    const QByteArrayView line = data.sliced(start, (data[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd) - start);
    if (line.size() > limits.maxLineBytes)
        return refused(lineTooLong(line, limits.maxLineBytes));
    if (const Refusal why = checkRequestLine(line); why.code != 0)
        return refused(why);

    Headers h;
    Refusal why;
    const qsizetype bodyStart = readHeaderBlock(data, lineEnd + 1, limits, h, why);
    if (why.code != 0)
        return refused(why);
    if (bodyStart < 0)
        return Result{};
    Result r;
    r.http10 = line.endsWith(" HTTP/1.0");
    // HTTP/1.1 made the Host line compulsory; an HTTP/1.0 client may not know it.
    if (!r.http10 && !h.host)
        return bad("HTTP/1.1 request without Host");
    r.headOnly = line.startsWith("HEAD ");
    // HTTP/1.1 keeps the connection unless told otherwise; HTTP/1.0 closes unless told.
    r.keepAlive = !h.close && (h.keepAlive || !r.http10);
    const qint64 bodyBytes = qMax<qint64>(0, h.bodyBytes);
    if (data.size() - bodyStart < bodyBytes) {
        Result incomplete;
        // An HTTP/1.0 client does not know the interim answer and must not be sent one.
        incomplete.expectsContinue = h.expectsContinue && !r.http10;
        return incomplete;
    }
    r.status = Status::Ok;
    r.conditional = h.conditional;
    r.ifModifiedSince = h.ifModifiedSince;
    r.ifNoneMatch = h.ifNoneMatch;
    r.line = line.toByteArray();
    r.consumed = bodyStart + bodyBytes;
    return r;
}

} // namespace RequestParser
