/*
 * Data-driven Qt tests for RequestParser::parse. It reads one HTTP request from the front of a
 * byte buffer and returns a Result: a status of Ok, Incomplete or BadRequest, plus the request
 * line, the bytes consumed, an HTTP refusal code, error text and flags about the request. Each
 * *_data slot fills a table of named rows. The slot of the same name then fetches each row in
 * turn, calls parse with the default Limits and compares the chosen Result fields. No state passes
 * between rows, since every call gets its whole input as one buffer.
 */
#include "server/RequestParser.h"

#include <QTest>

using RequestParser::Status;

// Registers the parser's Status enum with Qt's meta-type system, which QTest::addColumn<Status>
// and QFETCH need to store it in a row and read it back.
Q_DECLARE_METATYPE(RequestParser::Status)

class TestRequestParser : public QObject {
    Q_OBJECT
private slots:
    // Covers framing: where a request ends, what is consumed and which inputs wait for more bytes.
    // The last three columns are only checked as far as parse() below checks them.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("consumed");
        // This buffer is 33 bytes: a 20-byte request line plus CR LF (22), the 9-byte Host line,
        // then the 2-byte empty line.
        const QByteArray get = "GET /cv.jpg HTTP/1.1\r\nHost: x\r\n\r\n";
        QTest::newRow("whole request") << get << Status::Ok << QByteArray("GET /cv.jpg HTTP/1.1") << int(get.size());
        // With two requests in one buffer, consumed stops after the first one, so a caller can
        // drop those bytes and parse the rest again.
        QTest::newRow("two pipelined, first taken") << get + get << Status::Ok
                                                    << QByteArray("GET /cv.jpg HTTP/1.1") << int(get.size());
        // Skipped empty lines still count as consumed: 2 (leading CR LF) + 16 (request line) + 9
        // (Host line) + 2 (end of the headers) = 29.
        QTest::newRow("leading empty lines skipped") << QByteArray("\r\nGET / HTTP/1.1\r\nHost: x\r\n\r\n") << Status::Ok
                                                     << QByteArray("GET / HTTP/1.1") << 29;
        // The 3-byte body belongs to the request: 17 + 9 + 19 + 2 header bytes plus "abc" make 50.
        // The trailing "GET" is left for the next parse.
        QTest::newRow("body consumed") << QByteArray("GET /x HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabcGET")
                                       << Status::Ok << QByteArray("GET /x HTTP/1.1") << 50;
        // Here a request line without its end only waits for more bytes. Compare the 5000-byte
        // rows below, which are refused before any line end arrives.
        QTest::newRow("line not ended") << QByteArray("GET /cv.jpg HT") << Status::Incomplete << QByteArray() << 0;
        QTest::newRow("headers not ended") << QByteArray("GET /cv.jpg HTTP/1.1\r\nHost: x\r\n")
                                           << Status::Incomplete << QByteArray() << 0;
        QTest::newRow("body not complete") << QByteArray("GET /x HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nab")
                                           << Status::Incomplete << QByteArray() << 0;
        QTest::newRow("not HTTP") << QByteArray("hello there\r\n\r\n") << Status::BadRequest << QByteArray() << 0;
        // The explicit length of 8 is needed because the bytes include a NUL, and the const char*
        // constructor would stop there.
        QTest::newRow("binary") << QByteArray("\x16\x03\x01\x02\x00\x01\r\n", 8) << Status::BadRequest
                                << QByteArray() << 0;
        QTest::newRow("no version") << QByteArray("GET /cv.jpg\r\n\r\n") << Status::BadRequest << QByteArray() << 0;
        QTest::newRow("control character") << QByteArray("GET /a\x01 HTTP/1.1\r\n\r\n") << Status::BadRequest
                                           << QByteArray() << 0;
        // An unterminated line is refused rather than waited on once it grows past the line limit,
        // so a client cannot make the server buffer without end.
        QTest::newRow("line too long, unterminated") << QByteArray(5000, 'A') << Status::BadRequest
                                                     << QByteArray() << 0;
        QTest::newRow("line too long") << "GET /" + QByteArray(5000, 'a') + " HTTP/1.1\r\n\r\n"
                                       << Status::BadRequest << QByteArray() << 0;
        QTest::newRow("headers too long") << "GET / HTTP/1.1\r\nX: " + QByteArray(20000, 'a')
                                          << Status::BadRequest << QByteArray() << 0;
        // Empty lines count toward the same limit as a request line, so a stream of bare LFs is
        // refused instead of being skipped forever.
        QTest::newRow("endless empty lines") << QByteArray(5000, '\n') << Status::BadRequest << QByteArray() << 0;
        QTest::newRow("bad length") << QByteArray("GET / HTTP/1.1\r\nContent-Length: x\r\n\r\n")
                                    << Status::BadRequest << QByteArray() << 0;
        QTest::newRow("body too long") << QByteArray("GET / HTTP/1.1\r\nContent-Length: 9999999\r\n\r\n")
                                       << Status::BadRequest << QByteArray() << 0;
        QTest::newRow("chunked body") << QByteArray("GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n")
                                      << Status::BadRequest << QByteArray() << 0;
    }
    // Each call gets a value-initialized Limits, which gives the parser's default limits. Line and
    // consumed are compared only for Ok rows, so Incomplete and BadRequest rows may carry any
    // value there.
    void parse()
    {
        QFETCH(QByteArray, data);
        QFETCH(Status, status);
        QFETCH(QByteArray, line);
        QFETCH(int, consumed);
        const RequestParser::Result r = RequestParser::parse(data, RequestParser::Limits{});
        QCOMPARE(r.status, status);
        if (status == Status::Ok) {
            QCOMPARE(r.line, line);
            QCOMPARE(int(r.consumed), consumed);
        }
        // Every refusal must come with a non-empty error text.
        if (status == Status::BadRequest)
            QVERIFY(!r.error.isEmpty());
    }

    // What a strict HTTP/1.1 server refuses, beside the forms it accepts. Each refusal closes
    // the connection, so that no proxy before the server can read the bytes as other requests
    // than the server does. The same cases are in the fuzz corpus (refused-*.txt).
    void strictness_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("code");  // 0: accepted; -1: incomplete, waiting for more
        const QByteArray get = "GET /cv.jpg HTTP/1.1\r\n";
        const QByteArray host = "Host: x\r\n";
        // Adds one named row. A code of 0 means accepted, -1 means incomplete, and any other value
        // is the HTTP status expected as refusalCode.
        auto row = [](const char *name, const QByteArray &data, int code) { QTest::newRow(name) << data << code; };
        row("GET with headers", get + "Host: x\r\nAccept: */*\r\n\r\n", 0);
        row("HEAD, HTTP/1.0", "HEAD / HTTP/1.0\r\n\r\n", 0);
        row("value with tabs and spaces", get + host + "X:\t a  b \t\r\n\r\n", 0);
        row("empty value", get + host + "X:\r\n\r\n", 0);
        // The escape \xfc is followed by "l", which is not a hex digit, so the literal holds
        // exactly one 8-bit byte. Such bytes are allowed in values but refused in names.
        row("value with 8-bit bytes", get + host + "X: M\xfcller\r\n\r\n", 0);
        row("every token character in a name", get + host + "aZ09!#$%&'*+-.^_`|~: v\r\n\r\n", 0);
        row("colon in a value", get + host + "X: a:b\r\n\r\n", 0);
        row("one Content-Length", get + host + "Content-Length: 2\r\n\r\nab", 0);
        row("query with 8-bit bytes", "GET /cv.jpg?n=\xc3\xbc HTTP/1.1\r\n" + host + "\r\n", 0);

        // Even two equal Content-Length lines are refused. Row 89 shows that the name is matched
        // regardless of case.
        row("duplicate Content-Length", get + "Content-Length: 0\r\nContent-Length: 0\r\n\r\n", 400);
        row("two different Content-Lengths", get + "Content-Length: 1\r\ncontent-length: 0\r\n\r\nx", 400);
        row("Content-Length list", get + "Content-Length: 1, 1\r\n\r\nx", 400);
        row("space before a colon", get + "Host : x\r\n\r\n", 400);
        row("tab before a colon", get + "Content-Length\t: 0\r\n\r\n", 400);
        row("folded line, space", get + "X: a\r\n b\r\n\r\n", 400);
        row("folded line, tab", get + "X: a\r\n\tb\r\n\r\n", 400);
        row("folded first header", get + " X: a\r\n\r\n", 400);
        // A lone LF is accepted as a line end anywhere in the head, as the next rows show. A lone
        // CR is always refused.
        row("bare LF ends a header line", get + "Host: x\nX: y\r\n\r\n", 0);
        row("bare LF ends the request line", "GET / HTTP/1.1\nHost: x\r\n\r\n", 0);
        row("bare LF ends the header block", get + "Host: x\r\n\n", 0);
        row("bare LF only", "GET /a.css HTTP/1.0\n\n", 0);
        row("bare LF before a body", "GET / HTTP/1.1\nHost: x\nContent-Length: 2\n\nab", 0);
        row("bare CR ends the request line", "GET / HTTP/1.1\rHost: x\r\n\r\n", 400);
        row("CR CR LF ends a header line", get + "Host: x\r\r\n\r\n", 400);
        row("bare CR then LF in a value", get + "X: a\r\r\nY: b\n\n", 400);
        row("bare CR in a value", get + "X: a\rb\r\n\r\n", 400);
        row("bare CR in a name", get + "X\rY: a\r\n\r\n", 400);
        row("bare CR ends a header line", get + "X: a\rY: b\r\n\r\n", 400);
        // The explicit lengths, 10 here and 9 below, keep the embedded NUL, which the const char*
        // constructor would treat as the end of the string.
        row("NUL in a value", get + QByteArray("X: a\0b\r\n\r\n", 10), 400);
        row("NUL in a name", get + QByteArray("X\0: a\r\n\r\n", 9), 400);
        // The literal is split in two because a hex escape takes every hex digit that follows.
        // Written as "\x01b", it would be read as the single escape \x01b.
        row("control byte in a value", get + "X: a\x01" "b\r\n\r\n", 400);
        row("DEL in a value", get + "X: a\x7f\r\n\r\n", 400);
        row("escape in a name", get + "X\x1b: a\r\n\r\n", 400);
        row("line without a colon", get + "Host x\r\n\r\n", 400);
        row("empty header name", get + ": x\r\n\r\n", 400);
        row("separator in a name", get + "X(y): a\r\n\r\n", 400);
        row("8-bit byte in a name", get + "M\xfcller: a\r\n\r\n", 400);
        // A body framing the parser does not support gets 501. The parse test above sees the same
        // input only as BadRequest.
        row("chunked body", get + "Transfer-Encoding: chunked\r\n\r\n", 501);
        // Any Expect value other than 100-continue gets 417. Row 228 shows that the accepted value
        // is matched regardless of case.
        row("unknown expectation", get + "Expect: 200-ok\r\n\r\n", 417);

        // The host: one Host line in HTTP/1.1, never two, and a host in it.
        row("Host with a port", get + "Host: 127.0.0.1:3080\r\n\r\n", 0);
        row("Host, IPv6 address", get + "Host: [::1]:3080\r\n\r\n", 0);
        row("Host, name in capitals", get + "HOST: Cam-1.Example.org\r\n\r\n", 0);
        // An empty Host value passes. Only its form is checked: no spaces, user part, path, bad
        // port, unclosed bracket or broken percent escape.
        row("Host, empty value", get + "Host:\r\n\r\n", 0);
        row("Host, percent escape", get + "Host: k%C3%A4se\r\n\r\n", 0);
        // HTTP/1.0 needs no Host line. But rows 131 and 139 show that a Host line it does send is
        // still checked, and two of them are refused.
        row("HTTP/1.0 without Host", "GET /cv.jpg HTTP/1.0\r\nX: y\r\n\r\n", 0);
        row("HTTP/1.1 without Host", get + "X: y\r\n\r\n", 400);
        row("HTTP/1.1 without any header", get + "\r\n", 400);
        row("HTTP/1.1 without Host, body announced", get + "Content-Length: 5\r\n\r\n", 400);
        row("two Host lines", get + host + host + "\r\n", 400);
        row("two Host lines, other case", get + "Host: x\r\nhost: y\r\n\r\n", 400);
        row("two Host lines, HTTP/1.0", "GET /cv.jpg HTTP/1.0\r\n" + host + host + "\r\n", 400);
        row("Host with a space", get + "Host: a b\r\n\r\n", 400);
        row("Host with a path and a user", get + "Host: a/b@c\r\n\r\n", 400);
        row("Host with a user", get + "Host: u@x\r\n\r\n", 400);
        row("Host, port not a number", get + "Host: x:80a\r\n\r\n", 400);
        row("Host, two ports", get + "Host: x:80:81\r\n\r\n", 400);
        row("Host, address not closed", get + "Host: [::1\r\n\r\n", 400);
        row("Host, broken percent escape", get + "Host: a%zz\r\n\r\n", 400);
        row("Host with a space, HTTP/1.0", "GET /cv.jpg HTTP/1.0\r\nHost: a b\r\n\r\n", 400);

        // The target: a path, or the absolute form a proxy sends.
        row("absolute form", "GET http://cam.example:3080/cv.jpg HTTP/1.1\r\nHost: cam.example:3080\r\n\r\n", 0);
        row("absolute form, scheme in capitals", "GET HTTP://x HTTP/1.1\r\n" + host + "\r\n", 0);
        row("absolute form, query only", "GET http://x?cv.jpg HTTP/1.1\r\n" + host + "\r\n", 0);
        row("absolute form without Host", "GET http://x/cv.jpg HTTP/1.1\r\n\r\n", 400);
        row("target without a slash", "GET cv.jpg HTTP/1.1\r\n" + host + "\r\n", 400);
        row("target without a slash, HTTP/1.0", "GET cv.jpg HTTP/1.0\r\n\r\n", 400);
        // An asterisk target with GET is malformed (400), while OPTIONS with an asterisk is a
        // well-formed request of a method not served (501).
        row("asterisk with GET", "GET * HTTP/1.1\r\n" + host + "\r\n", 400);
        row("authority with GET", "GET x:3080 HTTP/1.1\r\n" + host + "\r\n", 400);
        row("query without a path", "GET ?cv.jpg HTTP/1.1\r\n" + host + "\r\n", 400);
        row("absolute form without a host", "GET http:///cv.jpg HTTP/1.1\r\n" + host + "\r\n", 400);
        row("absolute form with a user", "GET http://u@x/cv.jpg HTTP/1.1\r\n" + host + "\r\n", 400);
        row("other scheme", "GET ftp://x/cv.jpg HTTP/1.1\r\n" + host + "\r\n", 400);
        row("OPTIONS with an asterisk", "OPTIONS * HTTP/1.1\r\n" + host + "\r\n", 501);

        // The explicit length of 11 keeps the NUL bytes. These bytes are refused at once, without
        // waiting for a line end.
        row("TLS hello, no line end", QByteArray("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03", 11), 400);
        row("binary first byte", QByteArray("\x00GET", 4), 400);
        // A byte that cannot be part of a method is refused as soon as it arrives. A request that
        // is only short (rows 159 and 160) gets -1 and waits.
        row("separator in a method, no line end", "GE(T /", 400);
        row("method, no line end", "GET /cv.jp", -1);
        row("method and a CR, no LF yet", "GET /cv.jpg HTTP/1.1\r", -1);

        // Methods are matched exactly and are case-sensitive. Any well-formed method other than
        // GET or HEAD gets 501, while a malformed one gets 400.
        row("POST", "POST /cv.jpg HTTP/1.1\r\nContent-Length: 1\r\n\r\nx", 501);
        row("unknown method", "PROPFIND / HTTP/1.1\r\n\r\n", 501);
        row("method with a hyphen", "M-SEARCH * HTTP/1.1\r\n\r\n", 501);
        row("method in lower case", "get / HTTP/1.1\r\n\r\n", 501);
        row("separator in a method", "G(T / HTTP/1.1\r\n\r\n", 400);
        row("8-bit byte in a method", "G\xc9T / HTTP/1.1\r\n\r\n", 400);
        // The request line must have its three parts split by exactly one space each, with nothing
        // after the version.
        row("tab between the parts", "GET\t/ HTTP/1.1\r\n\r\n", 400);
        row("two spaces", "GET  / HTTP/1.1\r\n\r\n", 400);
        row("space after the version", "GET / HTTP/1.1 \r\n\r\n", 400);
        // A higher minor version of HTTP/1 is HTTP/1.1 to this server, Host rule included.
        row("HTTP/1.2", "GET /cv.jpg HTTP/1.2\r\n" + host + "\r\n", 0);
        row("HTTP/1.9, HEAD", "HEAD / HTTP/1.9\r\n" + host + "\r\n", 0);
        row("HTTP/1.2 without Host", "GET /cv.jpg HTTP/1.2\r\n\r\n", 400);
        row("HTTP/1.2, POST", "POST / HTTP/1.2\r\n" + host + "\r\n", 501);
        // The minor version must be a single digit: 1.2 to 1.9 count as 1.1, but 1.10 is
        // malformed. A well-formed major version other than 1 gets 505.
        row("HTTP/1.10", "GET / HTTP/1.10\r\n" + host + "\r\n", 400);
        row("HTTP/9.9", "GET / HTTP/9.9\r\n\r\n", 505);
        row("HTTP/2.0", "GET / HTTP/2.0\r\n\r\n", 505);
        row("HTTP/0.9", "GET / HTTP/0.9\r\n\r\n", 505);
        row("HTTP/x", "GET / HTTP/x\r\n\r\n", 400);
        row("HTTP/1.1junk", "GET / HTTP/1.1junk\r\n\r\n", 400);
        row("HTTP/1", "GET / HTTP/1\r\n\r\n", 400);
        row("HTTP/11.1", "GET / HTTP/11.1\r\n\r\n", 400);
        row("version in lower case", "GET / http/1.1\r\n\r\n", 400);

        // The limits: a request line past 4,096 bytes is a target too long, the method and the
        // version being short; a header block past 16,384 bytes is headers too large.
        const QByteArray longPath = "/" + QByteArray(4100, 'a');
        row("target past the limit", "GET " + longPath + " HTTP/1.1\r\n" + host + "\r\n", 414);
        // The refusal comes before any line end: "GET " plus the 4,101-byte path already passes
        // 4,096 bytes.
        row("target past the limit, no line end yet", "GET " + longPath, 414);
        row("target past the limit, HTTP/1.0", "GET " + longPath + " HTTP/1.0\r\n\r\n", 414);
        row("absolute target past the limit", "GET http://x" + longPath + " HTTP/1.1\r\n" + host + "\r\n", 414);
        // The line is exactly 4,096 bytes without its end: "GET /" (5) + 4,082 letters + "
        // HTTP/1.1" (9). It is accepted.
        row("target at the limit", "GET /" + QByteArray(4096 - 14, 'a') + " HTTP/1.1\r\n" + host + "\r\n", 0);
        // A method that runs past the limit is a malformed request, 400, not a target too long.
        // Row 195 shows that an earlier bad byte also wins over the limit.
        row("method past the limit", QByteArray(4100, 'G') + " / HTTP/1.1\r\n\r\n", 400);
        row("control byte, then past the limit", "GET /\x01" + QByteArray(4100, 'a'), 400);
        // 4,100 leading LFs pass the limit before any request line, so they get 400 rather than
        // 414.
        row("empty lines past the limit", QByteArray(4100, '\n') + get + host + "\r\n", 400);
        // Here 9 + 3 + 16,400 + 4 bytes follow the request line, which is past 16,384. The next
        // row is refused before the header block ends.
        row("header block past the limit", get + host + "X: " + QByteArray(16400, 'h') + "\r\n\r\n", 431);
        row("header block past the limit, no end yet", get + "X: " + QByteArray(16400, 'h'), 431);
    }
    // Code 0 demands that the whole buffer is consumed, so every accepted row must hold exactly
    // one request and nothing after it. Refusals keep status BadRequest and differ only in
    // refusalCode.
    void strictness()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, code);
        const RequestParser::Result r = RequestParser::parse(data, RequestParser::Limits{});
        if (code == 0) {
            QCOMPARE(r.status, Status::Ok);
            QCOMPARE(r.consumed, data.size());
        } else if (code < 0) {
            QCOMPARE(r.status, Status::Incomplete);
        } else {
            QCOMPARE(r.status, Status::BadRequest);
            QCOMPARE(r.refusalCode, code);
            QVERIFY(!r.error.isEmpty());
        }
    }

    // A client that says "Expect: 100-continue" waits for leave before it sends its body.
    void expectsContinue_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("expectsContinue");
        const QByteArray head = "GET /cv.jpg HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n";
        // The flag is true only while the headers are whole and the body is still missing, which
        // is when a server can answer 100 Continue.
        QTest::newRow("headers whole, body missing") << head << Status::Incomplete << true;
        QTest::newRow("part of the body") << head + "ab" << Status::Incomplete << true;
        QTest::newRow("body whole") << head + "abcde" << Status::Ok << false;
        QTest::newRow("headers not whole") << head.chopped(2) << Status::Incomplete << false;
        // With no announced body there is nothing to wait for, so the flag stays false.
        QTest::newRow("no body") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nExpect: 100-Continue\r\n\r\n") << Status::Ok << false;
        // For HTTP/1.0 the request still waits for its body, but the flag stays false.
        QTest::newRow("HTTP/1.0 is never told")
            << QByteArray("GET / HTTP/1.0\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n")
            << Status::Incomplete << false;
    }
    void expectsContinue()
    {
        QFETCH(QByteArray, data);
        QFETCH(Status, status);
        QFETCH(bool, expectsContinue);
        const RequestParser::Result r = RequestParser::parse(data, RequestParser::Limits{});
        QCOMPARE(r.status, status);
        QCOMPARE(r.expectsContinue, expectsContinue);
    }

    // Checks the flags of an accepted request. conditional is true only for If-Modified-Since or
    // If-None-Match as header names, in any case. keepAlive follows the version default and the
    // Connection tokens.
    void requestFlags_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("conditional");
        QTest::addColumn<bool>("keepAlive");
        QTest::addColumn<bool>("headOnly");
        QTest::addColumn<bool>("http10");
        QTest::newRow("plain 1.1") << QByteArray("GET /cv.jpg HTTP/1.1\r\nHost: x\r\n\r\n") << false << true << false << false;
        QTest::newRow("If-Modified-Since") << QByteArray("GET /cv.jpg HTTP/1.1\r\nHost: x\r\nIf-Modified-Since: x\r\n\r\n")
                                           << true << true << false << false;
        QTest::newRow("if-none-match, lower case") << QByteArray("GET /cv.jpg HTTP/1.1\r\nHost: x\r\nif-none-match: \"a\"\r\n\r\n")
                                                   << true << true << false << false;
        QTest::newRow("named in a value only") << QByteArray("GET /cv.jpg HTTP/1.1\r\nHost: x\r\nX: If-None-Match:\r\n\r\n")
                                               << false << true << false << false;
        QTest::newRow("close") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nConnection: Close\r\n\r\n")
                               << false << false << false << false;
        QTest::newRow("close in a list") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nConnection: te, close\r\n\r\n")
                                         << false << false << false << false;
        // A close token in any Connection line ends keep-alive, even if another line asks for
        // keep-alive.
        QTest::newRow("close beats keep-alive")
            << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nConnection: keep-alive\r\n\r\n")
            << false << false << false << false;
        // HTTP/1.0 closes unless it sends keep-alive. HTTP/1.1 and higher minor versions keep the
        // connection open unless told to close.
        QTest::newRow("1.0") << QByteArray("GET / HTTP/1.0\r\n\r\n") << false << false << false << true;
        QTest::newRow("1.0 keep-alive") << QByteArray("GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n")
                                        << false << true << false << true;
        QTest::newRow("HEAD") << QByteArray("HEAD /cv.jpg HTTP/1.1\r\nHost: x\r\n\r\n") << false << true << true << false;
        QTest::newRow("1.2 keeps like 1.1") << QByteArray("GET / HTTP/1.2\r\nHost: x\r\n\r\n") << false << true << false << false;
        QTest::newRow("1.2 close") << QByteArray("GET / HTTP/1.2\r\nHost: x\r\nConnection: close\r\n\r\n")
                                   << false << false << false << false;
    }
    void requestFlags()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, conditional);
        QFETCH(bool, keepAlive);
        QFETCH(bool, headOnly);
        QFETCH(bool, http10);
        const RequestParser::Result r = RequestParser::parse(data, RequestParser::Limits{});
        QCOMPARE(r.status, Status::Ok);
        QCOMPARE(r.conditional, conditional);
        QCOMPARE(r.keepAlive, keepAlive);
        QCOMPARE(r.headOnly, headOnly);
        QCOMPARE(r.http10, http10);
    }

    // Every prefix of a request is either incomplete or already gets the whole request's
    // verdict, so the split into packets never changes what is accepted.
    void verdictDoesNotDependOnTheSplit_data()
    {
        QTest::addColumn<QByteArray>("data");
        const RequestParser::Limits l;
        const QByteArray line = "GET /cv.jpg HTTP/1.1\r\n";
        const QByteArray host = "Host: x\r\n";
        // The length expression makes the headers after the request line exactly `block` bytes
        // long: 9 (Host) + 3 ("X: ") + (block - 16) + 4 (two line ends). This tests one byte
        // below, at and above maxHeaderBytes.
        for (int block : {l.maxHeaderBytes - 1, l.maxHeaderBytes, l.maxHeaderBytes + 1})
            QTest::newRow(qPrintable(QStringLiteral("header block %1").arg(block)))
                << line + host + "X: " + QByteArray(block - 7 - host.size(), 'h') + "\r\n\r\n";
        for (int length : {l.maxLineBytes - 1, l.maxLineBytes, l.maxLineBytes + 1}) {
            // The 14 covers "GET /" and " HTTP/1.1", so the request line is exactly `length` bytes
            // before its end. Both line-end forms are tried.
            const QByteArray request = "GET /" + QByteArray(length - 14, 'a') + " HTTP/1.1";
            QTest::newRow(qPrintable(QStringLiteral("line %1, CR LF").arg(length))) << request + "\r\n" + host + "\r\n";
            QTest::newRow(qPrintable(QStringLiteral("line %1, LF").arg(length))) << request + "\nHost: x\n\n";
        }
        // A run of empty lines exactly at the line limit and one byte over it probes the edge
        // between skipped lines and refusal.
        QTest::newRow("empty lines at the limit") << QByteArray(l.maxLineBytes, '\n') + line + host + "\r\n";
        QTest::newRow("empty lines over the limit") << QByteArray(l.maxLineBytes + 1, '\n') + line + host + "\r\n";
        QTest::newRow("body") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nabcde");
        QTest::newRow("body, no Host") << QByteArray("GET / HTTP/1.1\r\nContent-Length: 5\r\n\r\nabcde");
        QTest::newRow("two Host lines") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nHost: x\r\n\r\n");
        QTest::newRow("target not a path") << QByteArray("GET cv.jpg HTTP/1.1\r\nHost: x\r\n\r\n");
        QTest::newRow("CR before the line end") << QByteArray("GET / HTTP/1.1\r\r\nHost: x\r\n\r\n");
        QTest::newRow("duplicate length") << QByteArray("GET / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx");
        QTest::newRow("unknown method") << QByteArray("POST / HTTP/1.1\r\nContent-Length: 1\r\n\r\nx");
        // The target ends one byte inside the limit, so the line crosses the limit only in its
        // version. The next row instead puts a lone CR as the last byte allowed.
        QTest::newRow("target past the limit, version past it")
            << "GET /" + QByteArray(l.maxLineBytes - 6, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n";
        QTest::newRow("target past the limit, CR at the limit")
            << "GET /" + QByteArray(l.maxLineBytes - 6, 'a') + "\r" + QByteArray(20, 'a') + " HTTP/1.1\r\n\r\n";
        QTest::newRow("HTTP/1.2") << QByteArray("GET / HTTP/1.2\r\nHost: x\r\n\r\n");
    }
    void verdictDoesNotDependOnTheSplit()
    {
        QFETCH(QByteArray, data);
        const RequestParser::Limits limits;
        const RequestParser::Result whole = RequestParser::parse(data, limits);
        // The whole request must get a final verdict. Otherwise the prefixes would have nothing to
        // be compared with.
        QVERIFY(whole.status != Status::Incomplete);
        for (qsizetype cut = 0; cut < data.size(); ++cut) {
            // Only the places near the ends of lines and of the limits can differ.
            const bool interesting = cut < 8 || data.size() - cut < 8 || (cut % 509) == 0
                || qAbs(cut - limits.maxLineBytes) < 4 || qAbs(cut - limits.maxHeaderBytes) < 30;
            // Only sampled cut points are parsed: near both ends, at a fixed stride and close to
            // each limit, to keep the run short.
            if (!interesting)
                continue;
            // The view's first(cut) passes the first cut bytes to the parser as a prefix, without
            // building a new array.
            const RequestParser::Result part = RequestParser::parse(QByteArrayView(data).first(cut), limits);
            if (part.status == Status::Incomplete)
                continue;
            QCOMPARE(part.status, whole.status);
            QCOMPARE(part.refusalCode, whole.refusalCode);
            // Prefixes that are already accepted must consume exactly what the whole buffer does,
            // so no bytes after the request change its framing.
            if (part.status == Status::Ok)
                QCOMPARE(part.consumed, whole.consumed);
        }
    }
};

// Builds main() with a non-GUI application object and runs every private slot of TestRequestParser
// as a test.
QTEST_GUILESS_MAIN(TestRequestParser)
#include "tst_requestparser.moc"
