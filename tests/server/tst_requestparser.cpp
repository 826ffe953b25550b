#include "server/RequestParser.h"

#include <QTest>

using RequestParser::Status;

Q_DECLARE_METATYPE(RequestParser::Status)

class TestRequestParser : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("consumed");
        const QByteArray get = "GET /cv.jpg HTTP/1.1\r\nHost: x\r\n\r\n";
        QTest::newRow("whole request") << get << Status::Ok << QByteArray("GET /cv.jpg HTTP/1.1") << int(get.size());
        QTest::newRow("two pipelined, first taken") << get + get << Status::Ok
                                                    << QByteArray("GET /cv.jpg HTTP/1.1") << int(get.size());
        QTest::newRow("bare LF line ends") << QByteArray("GET /a.css HTTP/1.0\n\n") << Status::Ok
                                           << QByteArray("GET /a.css HTTP/1.0") << 21;
        QTest::newRow("leading empty lines skipped") << QByteArray("\r\nGET / HTTP/1.1\r\n\r\n") << Status::Ok
                                                     << QByteArray("GET / HTTP/1.1") << 20;
        QTest::newRow("body consumed") << QByteArray("POST /x HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcGET")
                                       << Status::Ok << QByteArray("POST /x HTTP/1.1") << 42;
        QTest::newRow("line not ended") << QByteArray("GET /cv.jpg HT") << Status::Incomplete << QByteArray() << 0;
        QTest::newRow("headers not ended") << QByteArray("GET /cv.jpg HTTP/1.1\r\nHost: x\r\n")
                                           << Status::Incomplete << QByteArray() << 0;
        QTest::newRow("body not complete") << QByteArray("POST /x HTTP/1.1\r\nContent-Length: 5\r\n\r\nab")
                                           << Status::Incomplete << QByteArray() << 0;
        QTest::newRow("not HTTP") << QByteArray("hello there\r\n\r\n") << Status::BadRequest << QByteArray() << 0;
        QTest::newRow("binary") << QByteArray("\x16\x03\x01\x02\x00\x01\r\n", 8) << Status::BadRequest
                                << QByteArray() << 0;
        QTest::newRow("no version") << QByteArray("GET /cv.jpg\r\n\r\n") << Status::BadRequest << QByteArray() << 0;
        QTest::newRow("control character") << QByteArray("GET /a\x01 HTTP/1.1\r\n\r\n") << Status::BadRequest
                                           << QByteArray() << 0;
        QTest::newRow("line too long, unterminated") << QByteArray(5000, 'A') << Status::BadRequest
                                                     << QByteArray() << 0;
        QTest::newRow("line too long") << "GET /" + QByteArray(5000, 'a') + " HTTP/1.1\r\n\r\n"
                                       << Status::BadRequest << QByteArray() << 0;
        QTest::newRow("headers too long") << "GET / HTTP/1.1\r\nX: " + QByteArray(20000, 'a')
                                          << Status::BadRequest << QByteArray() << 0;
        QTest::newRow("endless empty lines") << QByteArray(5000, '\n') << Status::BadRequest << QByteArray() << 0;
        QTest::newRow("bad length") << QByteArray("GET / HTTP/1.1\r\nContent-Length: x\r\n\r\n")
                                    << Status::BadRequest << QByteArray() << 0;
        QTest::newRow("body too long") << QByteArray("GET / HTTP/1.1\r\nContent-Length: 9999999\r\n\r\n")
                                       << Status::BadRequest << QByteArray() << 0;
        QTest::newRow("chunked body") << QByteArray("GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n")
                                      << Status::BadRequest << QByteArray() << 0;
    }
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
        if (status == Status::BadRequest)
            QVERIFY(!r.error.isEmpty());
    }

    void requestFlags_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("conditional");
        QTest::addColumn<bool>("keepAlive");
        QTest::addColumn<bool>("headOnly");
        QTest::newRow("plain 1.1") << QByteArray("GET /cv.jpg HTTP/1.1\r\n\r\n") << false << true << false;
        QTest::newRow("If-Modified-Since") << QByteArray("GET /cv.jpg HTTP/1.1\r\nIf-Modified-Since: x\r\n\r\n")
                                           << true << true << false;
        QTest::newRow("if-none-match, lower case") << QByteArray("GET /cv.jpg HTTP/1.1\r\nif-none-match: \"a\"\r\n\r\n")
                                                   << true << true << false;
        QTest::newRow("named in a value only") << QByteArray("GET /cv.jpg HTTP/1.1\r\nX: If-None-Match:\r\n\r\n")
                                               << false << true << false;
        QTest::newRow("close") << QByteArray("GET / HTTP/1.1\r\nConnection: Close\r\n\r\n") << false << false << false;
        QTest::newRow("1.0") << QByteArray("GET / HTTP/1.0\r\n\r\n") << false << false << false;
        QTest::newRow("1.0 keep-alive") << QByteArray("GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n")
                                        << false << true << false;
        QTest::newRow("HEAD") << QByteArray("HEAD /cv.jpg HTTP/1.1\r\n\r\n") << false << true << true;
    }
    void requestFlags()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, conditional);
        QFETCH(bool, keepAlive);
        QFETCH(bool, headOnly);
        const RequestParser::Result r = RequestParser::parse(data, RequestParser::Limits{});
        QCOMPARE(r.status, Status::Ok);
        QCOMPARE(r.conditional, conditional);
        QCOMPARE(r.keepAlive, keepAlive);
        QCOMPARE(r.headOnly, headOnly);
    }

    // Every prefix of a request is either incomplete or already gets the whole request's
    // verdict, so the split into packets never changes what is accepted.
    void verdictDoesNotDependOnTheSplit_data()
    {
        QTest::addColumn<QByteArray>("data");
        const RequestParser::Limits l;
        const QByteArray line = "GET /cv.jpg HTTP/1.1\r\n";
        for (int block : {l.maxHeaderBytes - 1, l.maxHeaderBytes, l.maxHeaderBytes + 1})
            QTest::newRow(qPrintable(QStringLiteral("header block %1").arg(block)))
                << line + "X: " + QByteArray(block - 7, 'h') + "\r\n\r\n";
        for (int length : {l.maxLineBytes - 1, l.maxLineBytes, l.maxLineBytes + 1}) {
            const QByteArray request = "GET /" + QByteArray(length - 14, 'a') + " HTTP/1.1";
            QTest::newRow(qPrintable(QStringLiteral("line %1, CR LF").arg(length))) << request + "\r\n\r\n";
            QTest::newRow(qPrintable(QStringLiteral("line %1, LF").arg(length))) << request + "\n\n";
        }
        QTest::newRow("empty lines at the limit") << QByteArray(l.maxLineBytes, '\n') + line + "\r\n";
        QTest::newRow("empty lines over the limit") << QByteArray(l.maxLineBytes + 1, '\n') + line + "\r\n";
        QTest::newRow("body") << QByteArray("POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nabcde");
        QTest::newRow("CR before the line end") << QByteArray("GET / HTTP/1.1\r\r\n\r\n");
    }
    void verdictDoesNotDependOnTheSplit()
    {
        QFETCH(QByteArray, data);
        const RequestParser::Limits limits;
        const RequestParser::Result whole = RequestParser::parse(data, limits);
        QVERIFY(whole.status != Status::Incomplete);
        for (qsizetype cut = 0; cut < data.size(); ++cut) {
            // Only the places near the ends of lines and of the limits can differ.
            const bool interesting = cut < 8 || data.size() - cut < 8 || (cut % 509) == 0
                || qAbs(cut - limits.maxLineBytes) < 4 || qAbs(cut - limits.maxHeaderBytes) < 30;
            if (!interesting)
                continue;
            const RequestParser::Result part = RequestParser::parse(QByteArrayView(data).first(cut), limits);
            if (part.status == Status::Incomplete)
                continue;
            QCOMPARE(part.status, whole.status);
            if (part.status == Status::Ok)
                QCOMPARE(part.consumed, whole.consumed);
        }
    }
};

QTEST_GUILESS_MAIN(TestRequestParser)
#include "tst_requestparser.moc"
