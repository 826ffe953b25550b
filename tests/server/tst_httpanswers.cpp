/*
 * Tests the byte-exact text of the HTTP answers built by HttpAnswers and the Date line cached by
 * HttpDate. Dates are checked in RFC 1123 form, in UTC and independent of the locale. Each fixed
 * answer is compared either whole or by its status, header ending, Content-Length and Connection
 * lines. Further tests cover the ETag for pictures, reading a header value out of an answer, and
 * withConnection, which rewrites only the Connection header and hands back an unchanged answer
 * without copying it.
 */
#include "helpers/ServerTestKit.h"

#include "server/HttpAnswers.h"
#include "server/HttpDate.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>

class TestHttpAnswers : public QObject {
    Q_OBJECT
private slots:
    void rfc1123_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("utc") << QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC)
                             << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT");
        // Half past midnight at one hour ahead of UTC is 23:30 UTC on the previous day, so the
        // weekday, day and year all roll back.
        QTest::newRow("offset converted to UTC")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 30, 0), Qt::OffsetFromUTC, 3600)
            << QByteArray("Sun, 31 Dec 2023 23:30:00 GMT");
        QTest::newRow("every month name") << QDateTime(QDate(2025, 5, 19), QTime(23, 5, 9), Qt::UTC)
                                          << QByteArray("Mon, 19 May 2025 23:05:09 GMT");
    }
    void rfc1123()
    {
        QFETCH(QDateTime, time);
        QFETCH(QByteArray, expected);
        QCOMPARE(HttpAnswers::rfc1123Date(time), expected);
    }

    void rfc1123IgnoresTheLocale()
    {
        const QLocale before;
        // If the date used locale text, a German default locale would give other day and month
        // names.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QByteArray text = HttpAnswers::rfc1123Date(
            QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3), Qt::UTC));
        // Restored before comparing, because a failed QCOMPARE returns at once and would otherwise
        // leave the German locale set for later tests.
        QLocale::setDefault(before);
        QCOMPARE(text, QByteArray("Tue, 05 Mar 2024 01:02:03 GMT"));
    }

    void pictureAnswerIsByteExact()
    {
        const QByteArray jpeg("\xFF\xD8jpegbytes\xFF\xD9", 13);
        const QDateTime time(QDate(2024, 3, 9), QTime(14, 5, 6), Qt::UTC);
        // Content-Length 13 is the body: two start bytes, nine letters and two end bytes. The
        // header order is fixed, and the picture answer has no Date line.
        const QByteArray expected = QByteArray("HTTP/1.1 200 OK\r\n"
                                               "Content-Length: 13\r\n"
                                               "Connection: keep-alive\r\n"
                                               "Content-Type: image/jpeg\r\n"
                                               "Last-Modified: Sat, 09 Mar 2024 14:05:06 GMT\r\n"
                                               "ETag: " + HttpAnswers::pictureETag(jpeg) + "\r\n"
                                               "Server: Corvala/J9\r\n"
                                               "\r\n") + jpeg;
        QCOMPARE(HttpAnswers::pictureAnswer(jpeg, time), expected);
    }

    // The tag names the bytes: equal pictures share it, any other picture has its own.
    void pictureETagNamesTheBytes()
    {
        const QByteArray jpeg("\xFF\xD8jpegbytes\xFF\xD9", 13);
        const QByteArray tag = HttpAnswers::pictureETag(jpeg);
        // 18 characters: sixteen between the two double quotes.
        QCOMPARE(tag.size(), 18);
        QVERIFY(tag.startsWith('"') && tag.endsWith('"'));
        QCOMPARE(HttpAnswers::pictureETag(QByteArray(jpeg)), tag);
        // One changed byte, or one byte fewer, each gives a different tag.
        QVERIFY(HttpAnswers::pictureETag(QByteArray("\xFF\xD8jpegbytez\xFF\xD9", 13)) != tag);
        QVERIFY(HttpAnswers::pictureETag(jpeg.left(12)) != tag);
    }

    void notModifiedHasNoBody()
    {
        QCOMPARE(HttpAnswers::notModifiedAnswer(),
                 QByteArray("HTTP/1.1 304 Not Modified\r\nConnection: keep-alive\r\n"
                            "Server: Corvala/J9\r\n\r\n"));
        // With a tag, the ETag line sits between Connection and Server; neither form has a
        // Content-Length.
        QCOMPARE(HttpAnswers::notModifiedAnswer("\"00ab\""),
                 QByteArray("HTTP/1.1 304 Not Modified\r\nConnection: keep-alive\r\nETag: \"00ab\"\r\n"
                            "Server: Corvala/J9\r\n\r\n"));
    }

    void headerValue_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("a header") << QByteArray("ETag") << QByteArray("\"00ab\"");
        QTest::newRow("any case") << QByteArray("last-modified") << QByteArray("Sat, 09 Mar 2024 14:05:06 GMT");
        QTest::newRow("absent") << QByteArray("Expires") << QByteArray();
        // Content is only the start of Content-Length and must not match it.
        QTest::newRow("a prefix of a name") << QByteArray("Content") << QByteArray();
        QTest::newRow("only in the body") << QByteArray("X-Body") << QByteArray();
    }
    void headerValue()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        // The Last-Modified value has two spaces after the colon and is expected without them; the
        // X-Body line comes after the blank line that ends the head, so it is not a header.
        const QByteArray answer("HTTP/1.1 200 OK\r\nContent-Length: 16\r\nLast-Modified:  Sat, 09 Mar 2024 "
                                "14:05:06 GMT\r\nETag: \"00ab\"\r\n\r\nX-Body: 1\r\n\r\n");
        QCOMPARE(HttpAnswers::headerValue(answer, name), value);
    }

    void fileAnswerCarriesTheFileExactly()
    {
        const QByteArray body("a{b:c}\n\0z", 9);
        QCOMPARE(HttpAnswers::fileAnswer(body, "text/css"),
                 QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\nContent-Type: text/css\r\n"
                            "Server: Corvala/J9\r\n\r\n") + body);
    }

    void notFoundIsEmpty()
    {
        QCOMPARE(HttpAnswers::notFoundAnswer(),
                 QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nServer: Corvala/J9\r\n\r\n"));
    }

    // The answers without a body, as a client reads them: a status, an empty body by length,
    // and whether the connection stays.
    void emptyAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("closes");
        QTest::newRow("request timeout") << HttpAnswers::requestTimeoutAnswer() << QByteArray("408 Request Timeout") << true;
        QTest::newRow("no picture yet") << HttpAnswers::noPictureAnswer() << QByteArray("503 Service Unavailable") << false;
        QTest::newRow("viewer limit") << HttpAnswers::viewerLimitAnswer() << QByteArray("503 Service Unavailable") << true;
        QTest::newRow("refused 400") << HttpAnswers::refusalAnswer(400) << QByteArray("400 Bad Request") << true;
        QTest::newRow("refused 414") << HttpAnswers::refusalAnswer(414) << QByteArray("414 URI Too Long") << true;
        QTest::newRow("refused 417") << HttpAnswers::refusalAnswer(417) << QByteArray("417 Expectation Failed") << true;
        QTest::newRow("refused 431") << HttpAnswers::refusalAnswer(431)
                                     << QByteArray("431 Request Header Fields Too Large") << true;
        QTest::newRow("refused 501") << HttpAnswers::refusalAnswer(501) << QByteArray("501 Not Implemented") << true;
        QTest::newRow("refused 505") << HttpAnswers::refusalAnswer(505) << QByteArray("505 HTTP Version Not Supported")
                                     << true;
        // An unknown code falls back to 400 Bad Request.
        QTest::newRow("refused, unknown code") << HttpAnswers::refusalAnswer(999) << QByteArray("400 Bad Request") << true;
    }
    void emptyAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, status);
        QFETCH(bool, closes);
        QVERIFY(answer.startsWith("HTTP/1.1 " + status + "\r\n"));
        QVERIFY(answer.endsWith("\r\nServer: Corvala/J9\r\n\r\n"));
        // Exactly one blank line, because the head ends once and nothing follows it.
        QCOMPARE(answer.count("\r\n\r\n"), 1);
        // Every line feed is part of a CR LF pair, so no line ends with a bare LF.
        QCOMPARE(answer.count('\n'), answer.count("\r\n"));
        QVERIFY(answer.contains("\r\nContent-Length: 0\r\n"));
        // Only the answers marked to close carry Connection: close.
        QCOMPARE(answer.contains("\r\nConnection: close\r\n"), closes);
    }

    // The Date line is made when the clock's second changes and handed out as the same bytes
    // until then; a line handed out before keeps its text.
    void dateLineMadeOncePerSecond()
    {
        FakeClock clock;
        HttpDate date(&clock);
        const QByteArray first = date.line();
        QCOMPARE(first, QByteArray("Date: Sat, 09 Mar 2024 14:05:06 GMT\r\n"));
        // 999 ms later the clock is still in the same second, so the same shared bytes come back;
        // one more millisecond reaches the next second and makes a new line.
        clock.ms += 999;
        QVERIFY(date.line().isSharedWith(first));
        clock.ms += 1;
        QCOMPARE(date.line(), QByteArray("Date: Sat, 09 Mar 2024 14:05:07 GMT\r\n"));
        QCOMPARE(first, QByteArray("Date: Sat, 09 Mar 2024 14:05:06 GMT\r\n"));
        // The next line follows the new wall time instead of counting on from the earlier second.
        clock.wall = QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
        QCOMPARE(date.line(), QByteArray("Date: Sun, 06 Nov 1994 08:49:38 GMT\r\n"));
        // With the system's clock: the present second, in UTC.
        HttpDate now;
        const QByteArray line = now.line();
        const QDateTime utc = QDateTime::currentDateTimeUtc();
        // The line is made before the system time is read, so the second may tick in between; the
        // previous second is accepted too.
        QVERIFY2(line == "Date: " + HttpAnswers::rfc1123Date(utc) + "\r\n"
                     || line == "Date: " + HttpAnswers::rfc1123Date(utc.addSecs(-1)) + "\r\n",
                 line.constData());
    }

    void continueIsOnlyAStatusLine()
    {
        // Only the status line and the blank line, with no Server or other header.
        QCOMPARE(HttpAnswers::continueAnswer(), QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
    }

    // The answer's Connection header says what the server does next; only the head changes.
    void withConnection_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected");
        // 32 bytes: two start bytes, a CR LF, the 22-character header text, CR LF CR LF and two
        // end bytes. The body holds a Connection header, so any rewrite that touched the body
        // would show.
        const QByteArray jpeg("\xFF\xD8\r\nConnection: keep-alive\r\n\r\n\xFF\xD9", 32);
        const QDateTime time(QDate(2024, 3, 9), QTime(14, 5, 6), Qt::UTC);
        const QByteArray picture = HttpAnswers::pictureAnswer(jpeg, time);
        QByteArray pictureClosing = picture;
        // The expected closing picture replaces only the head up to Content-Type, where the
        // Connection line sits, with one that says close.
        pictureClosing.replace(0, picture.indexOf("Content-Type"),
                               "HTTP/1.1 200 OK\r\nContent-Length: 32\r\nConnection: close\r\n");
        const QByteArray file = HttpAnswers::fileAnswer("body", "text/css");
        const QByteArray fileHead = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Type: text/css\r\nServer: Corvala/J9";
        QTest::newRow("picture, close") << picture << QByteArray("close") << pictureClosing;
        QTest::newRow("picture, keep-alive") << picture << QByteArray("keep-alive") << picture;
        // A file answer has no Connection header, so one is added after the last header, just
        // before the blank line.
        QTest::newRow("file, close") << file << QByteArray("close")
                                     << fileHead + "\r\nConnection: close\r\n\r\nbody";
        QTest::newRow("file, keep-alive") << file << QByteArray("keep-alive")
                                          << fileHead + "\r\nConnection: keep-alive\r\n\r\nbody";
        // The bad request answer already says close, so it comes back as it is.
        QTest::newRow("refusal stays closing") << HttpAnswers::badRequestAnswer() << QByteArray("close")
                                               << HttpAnswers::badRequestAnswer();
        // The header name is matched in any case and rewritten as Connection.
        QTest::newRow("lower-case name") << QByteArray("HTTP/1.1 304 Not Modified\r\nconnection: Keep-Alive\r\n\r\n")
                                         << QByteArray("close")
                                         << QByteArray("HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n");
        // X-Connection is not the Connection header, so it stays and a new Connection line is
        // added.
        QTest::newRow("a longer name is another header")
            << QByteArray("HTTP/1.1 404 Not Found\r\nX-Connection: keep-alive\r\n\r\n") << QByteArray("close")
            << QByteArray("HTTP/1.1 404 Not Found\r\nX-Connection: keep-alive\r\nConnection: close\r\n\r\n");
        // The Connection header just before the blank line is replaced in place.
        QTest::newRow("last header") << QByteArray("HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n")
                                     << QByteArray("keep-alive")
                                     << QByteArray("HTTP/1.1 404 Not Found\r\nConnection: keep-alive\r\n\r\n");
    }
    void withConnection()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const QByteArray result = HttpAnswers::withConnection(answer, value);
        QCOMPARE(result, expected);
        // An answer that says so already goes out as it is: a picture is not copied per request.
        if (answer == expected)
            QVERIFY(result.isSharedWith(answer));
    }
};

QTEST_GUILESS_MAIN(TestHttpAnswers)
#include "tst_httpanswers.moc"
