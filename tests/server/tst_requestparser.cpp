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
};

QTEST_GUILESS_MAIN(TestRequestParser)
#include "tst_requestparser.moc"
