/*
 * Drives a live server with broken, odd or abusive clients and checks what each one gets back: the
 * refusal status, the headers, whether the connection stays open, and whether the server holds
 * back output. Each slot builds its own ServerRig after init has reset the application state. It
 * talks to the rig through TestClient or raw sockets from chosen loopback addresses, so viewers
 * and per-address limits can be told apart. Data-driven slots pair the bytes to send with the
 * expected outcome. Several slots end by asking servesAPicture whether a fresh client still gets a
 * decodable JPEG.
 */
#include "helpers/ServerRig.h"

#include "common/EventLog.h"
#include "server/HttpAnswers.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// True only when a new client from the given address gets status 200 and a body that decodes as a
// JPEG. A missing answer, any other status or an undecodable body all give false.
bool servesAPicture(quint16 port, const QString &from = QStringLiteral("127.0.0.1"))
{
    TestClient client(port, from);
    client.get("/cv.jpg");
    const auto answer = client.read();
    return answer && answer->status == 200 && !QImage::fromData(answer->body, "JPG").isNull();
}

// Fills every pixel with a random opaque colour from a fixed seed, so the picture is the same on
// every run and compresses badly. clientThatNeverReads relies on this to get an answer above
// 300000 bytes.
QImage noisePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 stores one 32-bit word per pixel, so a scan line can be written as quint32
        // values; the top byte is forced to 0xFF.
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return image;
}
// Everything the server sends on a raw client socket until it ends the connection; reset is
// set when it ended with a reset instead of in order.
QByteArray readToTheEnd(int fd, bool &reset)
{
    QByteArray received;
    reset = false;
    bool ended = false;
    // Each poll drains everything the socket holds right now. waitUntil repeats it for up to 20000
    // ms until the connection ends, so an answer that arrives slowly is not cut short.
    waitUntil([&] {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n > 0) {
                received.append(buffer, n);
                continue;
            }
            // recv returning 0 is the orderly end. A negative result with EAGAIN, EWOULDBLOCK or
            // EINTR only means nothing has come yet, so the poll returns false and is tried again.
            // Any other error ends the read with reset set.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                reset = n < 0;
                ended = true;
            }
            return ended;
        }
    }, 20000);
    // If the 20 s pass with no end, whatever arrived is returned and reset stays false.
    return received;
}
} // namespace

// Qt Test runs each private slot as a test. A slot named X_data supplies the rows that X reads
// with QFETCH, and init runs before every slot and every row.
class TestBadInput : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, so every case starts from the state that
    // resetForTests gives.
    void init() { AppState::resetForTests(); }

    // Refused at once with the fitting status, the connection closed after it, the server
    // going on serving; the whole table of refusals is the parser's.
    void notHttp_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::newRow("words") << QByteArray("hello there\r\n\r\n") << 400;
        // The explicit length keeps the embedded zero bytes, where the char pointer constructor
        // would stop at the first one; 13 is the eleven record bytes plus CR LF.
        QTest::newRow("TLS hello") << QByteArray("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03\r\n", 13) << 400;
        // A TLS client sends its hello and waits for the server's: no line end ever comes.
        QTest::newRow("TLS hello, nothing more") << QByteArray("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03", 11)
                                                 << 400;
        QTest::newRow("lone CR ends the line") << QByteArray("GET /cv.jpg HTTP/1.1\rHost: x\r\n\r\n") << 400;
        QTest::newRow("no version") << QByteArray("GET /cv.jpg\r\n\r\n") << 400;
        QTest::newRow("two lengths") << QByteArray("GET /cv.jpg HTTP/1.1\r\nContent-Length: 4\r\nContent-Length: 0\r\n\r\n")
                                     << 400;
        QTest::newRow("folded header") << QByteArray("GET /cv.jpg HTTP/1.1\r\nX: a\r\n b\r\n\r\n") << 400;
        // The head never ends here, yet the 501 must come, so the method is judged as soon as the
        // request line is in.
        QTest::newRow("POST, body not sent") << QByteArray("POST /cv.jpg HTTP/1.1\r\nContent-Length: 9\r\n") << 501;
        // Again no blank line follows, so the version is refused with 505 from the request line
        // alone.
        QTest::newRow("HTTP/9.9") << QByteArray("GET /cv.jpg HTTP/9.9\r\n") << 505;
        QTest::newRow("HTTP/2.0") << QByteArray("GET /cv.jpg HTTP/2.0\r\nHost: x\r\n\r\n") << 505;
        // 5000 bytes of target are past the target limit, and 17000 bytes of one header are past
        // the header block limit below.
        QTest::newRow("target past the limit") << "GET /" + QByteArray(5000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n" << 414;
        QTest::newRow("header block past the limit") << "GET /cv.jpg HTTP/1.1\r\nX: " + QByteArray(17000, 'h') + "\r\n\r\n"
                                                     << 431;
        // No blank line is sent, so the Expect line is judged as soon as it arrives.
        QTest::newRow("unknown expectation") << QByteArray("GET /cv.jpg HTTP/1.1\r\nExpect: x\r\n") << 417;
        QTest::newRow("HTTP/1.1 without Host") << QByteArray("GET /cv.jpg HTTP/1.1\r\nAccept: */*\r\n\r\n") << 400;
        QTest::newRow("two Host lines") << QByteArray("GET /cv.jpg HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n") << 400;
        QTest::newRow("Host that is no host") << QByteArray("GET /cv.jpg HTTP/1.1\r\nHost: a/b@c\r\n\r\n") << 400;
        QTest::newRow("target not a path") << QByteArray("GET cv.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") << 400;
    }
    void notHttp()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        ServerRig rig(ServerRig::settings(1));
        TestClient bad(rig.port);
        bad.send(bytes);
        const auto answer = bad.read();
        QVERIFY(answer);
        // The whole raw answer must equal the rig's form of the canned refusal for the code, byte
        // for byte, so any extra header or body fails the row.
        QCOMPARE(answer->raw, rig.sent(HttpAnswers::refusalAnswer(code)));
        QVERIFY(bad.waitClosed());
        // The refusal must reach the driver label and name the client's address.
        QVERIFY(app().lblDriver.text().startsWith(QStringLiteral("Bad request from 127.0.0.1")));
        QVERIFY(servesAPicture(rig.port));
    }

    // Every answer carries the server's clock as its Date, right after its status line and in
    // the one form HTTP allows (IMF-fixdate, English names, GMT): pictures, whole or head
    // only, with their Connection header rewritten or not, not-modified, files, missing files
    // and every refusal. `before` is sent first on the same connection, its answer read.
    void everyAnswerCarriesTheDate_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        const QByteArray host = "Host: 127.0.0.1\r\n";
        const QByteArray picture = "GET /cv.jpg HTTP/1.1\r\n" + host + "\r\n";
        auto row = [](const char *name, const QByteArray &before, const QByteArray &request, int status) {
            QTest::newRow(name) << before << request << status;
        };
        // Each row is one kind of answer; the "before" rows put the checked answer second on a
        // connection that has already been served.
        row("picture", {}, picture, 200);
        row("picture, HEAD", {}, "HEAD /cv.jpg HTTP/1.1\r\n" + host + "\r\n", 200);
        row("picture, HTTP/1.0 kept", {}, "GET /cv.jpg HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", 200);
        row("picture, closing", {}, "GET /cv.jpg HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n", 200);
        row("picture, HTTP/1.2", {}, "GET /cv.jpg HTTP/1.2\r\n" + host + "\r\n", 200);
        // If-None-Match: * matches any tag, so once the picture has been sent, repeating the
        // request gets 304.
        row("not modified", picture, "GET /cv.jpg HTTP/1.1\r\n" + host + "If-None-Match: *\r\n\r\n", 304);
        // style.css exists only because the slot writes it under htdocs/temp; nothing creates
        // nothing.html, so that row gets 404.
        row("file", {}, "GET /style.css HTTP/1.1\r\n" + host + "\r\n", 200);
        row("missing file", {}, "GET /nothing.html HTTP/1.1\r\n" + host + "\r\n", 404);
        row("refused 400", {}, "GET /cv.jpg HTTP/1.1\r\n\r\n", 400);
        row("refused 414", {}, "GET /" + QByteArray(5000, 'a') + " HTTP/1.1\r\n" + host + "\r\n", 414);
        row("refused 417", {}, "GET /cv.jpg HTTP/1.1\r\n" + host + "Expect: x\r\n\r\n", 417);
        row("refused 431", {}, "GET /cv.jpg HTTP/1.1\r\nX: " + QByteArray(17000, 'h') + "\r\n\r\n", 431);
        row("refused 501", {}, "DELETE /cv.jpg HTTP/1.1\r\n" + host + "\r\n", 501);
        row("refused 505", {}, "GET /cv.jpg HTTP/2.0\r\n" + host + "\r\n", 505);
        // HTTP/0.9 is refused with 505 even on a connection that has already had a good answer.
        row("refused after a picture", picture, "GET /cv.jpg HTTP/0.9\r\n\r\n", 505);
    }
    void everyAnswerCarriesTheDate()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        ServerRig rig(ServerRig::settings(0));
        // The file row needs style.css inside the rig's directory; "a{}" is three bytes, so a
        // short write fails the setup.
        QVERIFY(QDir(rig.dir.path()).mkpath(QStringLiteral("htdocs/temp")));
        QFile css(rig.dir.filePath(QStringLiteral("htdocs/temp/style.css")));
        QVERIFY(css.open(QIODevice::WriteOnly) && css.write("a{}") == 3);
        css.close();
        // Away from the wall clock, and moved on since the pictures were stored.
        rig.clock.wall = QDateTime(QDate(2031, 7, 27), QTime(23, 59, 58), Qt::UTC);
        TestClient client(rig.port);
        if (!before.isEmpty()) {
            client.send(before);
            QVERIFY(client.read());
            // Moves the rig's clock on between the two answers, so the second must be dated from
            // the clock as it is now and not copied from the first.
            rig.clock.ms += 1500;
        }
        client.send(request);
        // The second argument is true only for HEAD requests, whose answers carry no body.
        const auto answer = client.read(10000, request.startsWith("HEAD "));
        QVERIFY(answer);
        QCOMPARE(answer->status, status);
        // The head ends with CR LF CR LF. Chopping those four bytes and splitting on LF gives the
        // status line first, then header lines that still end in CR. So lines[1] is the Date
        // header only if Date directly follows the status line.
        const QList<QByteArray> lines = answer->head.chopped(4).split('\n');
        QVERIFY2(lines.size() >= 3 && lines[1].startsWith("Date: "), answer->head.constData());
        // Exactly one Date: a second Date header further down would pass the check above unseen.
        QCOMPARE(answer->head.count("\r\nDate:"), 1);
        // Removes the 6 bytes of "Date: " and the trailing CR.
        const QByteArray date = lines[1].mid(6).chopped(1);
        // Anchored at both ends, so another zone, other day or month names or extra text fail the
        // match.
        static const QRegularExpression imfFixdate(QStringLiteral(
            "^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} "
            "\\d\\d:\\d\\d:\\d\\d GMT$"));
        QVERIFY2(imfFixdate.match(QString::fromLatin1(date)).hasMatch(), date.constData());
        // The C locale gives English day and month names on any machine. The four chopped bytes
        // are " GMT", which the format does not read, so the zone is set to UTC afterwards.
        QDateTime said = QLocale::c().toDateTime(QString::fromLatin1(date.chopped(4)), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"));
        said.setTimeZone(QTimeZone::utc());
        // HTTP dates carry whole seconds, so the expected time drops the clock's milliseconds: a
        // clock at 23:59:58.700 must appear as 23:59:58.
        QCOMPARE(said, rig.clock.now().addMSecs(-rig.clock.now().time().msec()));
    }

    // HTTP/1.2 and the like are HTTP/1.1 to this server, as HTTP asks: served, kept open
    // unless the client says otherwise, answered with an HTTP/1.1 status line.
    void higherMinorVersionServedAsHttp11_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("kept");
        QTest::newRow("HTTP/1.2") << QByteArray("GET /cv.jpg HTTP/1.2\r\nHost: 127.0.0.1\r\n\r\n") << true;
        QTest::newRow("HTTP/1.9") << QByteArray("GET /cv.jpg HTTP/1.9\r\nHost: 127.0.0.1\r\n\r\n") << true;
        QTest::newRow("HTTP/1.2, close") << QByteArray("GET /cv.jpg HTTP/1.2\r\nHost: x\r\nConnection: close\r\n\r\n")
                                         << false;
    }
    void higherMinorVersionServedAsHttp11()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, kept);
        ServerRig rig(ServerRig::settings(0));
        TestClient client(rig.port);
        // A kept connection gets the request twice on the same socket, so the second answer proves
        // the connection was really reused.
        for (int i = 0; i < (kept ? 2 : 1); ++i) {
            client.send(request);
            const auto answer = client.read();
            QVERIFY(answer);
            QVERIFY2(answer->head.startsWith("HTTP/1.1 200 OK\r\n"), answer->head.constData());
            QCOMPARE(answer->body, rig.slotJpeg(0));
            QCOMPARE(answer->head.contains("\r\nConnection: close\r\n"), !kept);
        }
        if (kept) {
            // 50 ms gives a server that meant to close time to do so before the connection is
            // checked.
            QTest::qWait(50);
            QVERIFY(client.connected());
        } else {
            QVERIFY(client.waitClosed());
        }
    }

    // Lines ended by a bare LF, as some clients and scripts send them, are served like CR LF.
    void bareLineFeedsServed_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("every line") << QByteArray("GET /cv.jpg HTTP/1.1\nHost: 127.0.0.1\n\n");
        QTest::newRow("mixed") << QByteArray("GET /cv.jpg HTTP/1.1\r\nHost: 127.0.0.1\nAccept: */*\r\n\n");
    }
    void bareLineFeedsServed()
    {
        QFETCH(QByteArray, request);
        ServerRig rig(ServerRig::settings(1));
        TestClient client(rig.port);
        // Two rounds show that parsing bare LF leaves the connection ready for the next request.
        for (int i = 0; i < 2; ++i) {
            client.send(request);
            const auto answer = client.read();
            QVERIFY(answer);
            QCOMPARE(answer->status, 200);
            // FF D8 is the JPEG start-of-image marker.
            QVERIFY(answer->body.startsWith("\xff\xd8"));
        }
        QVERIFY(client.connected());
    }

    void megabyteLine()
    {
        ServerRig rig(ServerRig::settings(1));
        TestClient bad(rig.port);
        const QByteArray chunk(64 * 1024, 'A');
        // 32 chunks of 64 KiB make 2 MiB with no line end. The loop stops early once the server
        // has closed the connection.
        for (int i = 0; i < 32 && bad.connected(); ++i) {
            bad.send(chunk);
            // The 1 ms wait lets the event loop run, so the server can read and react between
            // chunks.
            QTest::qWait(1);
        }
        QVERIFY(bad.waitClosed());
        QVERIFY(servesAPicture(rig.port));
    }

    void requestInPieces()
    {
        ServerRig rig(ServerRig::settings(1));
        TestClient client(rig.port);
        // The splits fall inside the target and before the blank line, so the server must keep
        // partial bytes across reads; the 20 ms waits let each piece arrive on its own.
        client.send("GET /cv.j");
        QTest::qWait(20);
        client.send("pg HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        QTest::qWait(20);
        client.send("\r\n");
        const auto answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
    }

    void pipelinedRequestsAnsweredInOrder()
    {
        ServerRig rig(ServerRig::settings(0));
        TestClient client(rig.port);
        const QByteArray host = "Host: 127.0.0.1\r\n";
        client.send("GET /cv.jpg HTTP/1.1\r\n" + host + "\r\nGET /style.css HTTP/1.1\r\n" + host
                    + "\r\nGET /cv.jpg HTTP/1.1\r\n" + host + "\r\n");
        QList<int> statuses;
        for (int i = 0; i < 3; ++i) {
            const auto answer = client.read();
            QVERIFY(answer);
            statuses << answer->status;
        }
        // The 404 for style.css, which this slot never creates, sits between two 200s: answers
        // come back in request order even when one of them fails.
        QCOMPARE(statuses, (QList<int>{200, 404, 200}));
    }

    void clientThatNeverReads()
    {
        ServerRig rig(ServerRig::settings(0));
        // Quality 100 on the noise picture gives the answer of more than 300000 bytes asserted
        // below, so a few answers are enough to fill the socket buffers.
        app().JpegQuality = 100;
        rig.frames.image = noisePicture(800, 600);
        rig.server.capture().CaptureToBuffer();
        const qint64 answerBytes = rig.server.buffer()[0].Bytes.size();
        QVERIFY(answerBytes > 300000);

        // A separate address, so the viewer record looked up later belongs to this client alone.
        TestClient stuck(rig.port, QStringLiteral("127.0.0.3"));
        // A one-byte read buffer keeps the client from pulling data off its socket, so the
        // server's output backs up.
        stuck.socket().setReadBufferSize(1);
        for (int i = 0; i < 400; ++i)
            stuck.send("GET /cv.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        // The kernel's buffers fill first; then the server holds back this client's requests.
        const ConnectionId id = [&] {
            waitUntil([&] { return !rig.server.listener().connectionIds().isEmpty(); });
            return rig.server.listener().connectionIds().value(0);
        }();
        // Output piling up inside the server shows the kernel buffers are full.
        QVERIFY(waitUntil([&] { return rig.server.listener().pendingOutputBytes(id) > 0; }));
        QVERIFY(servesAPicture(rig.port));
        QTest::qWait(200);
        // After 200 ms more, the pending output may go past the cap by at most one whole answer.
        const qint64 cap = ConnectionLimits{}.maxPendingOutputBytes;
        QVERIFY2(rig.server.listener().pendingOutputBytes(id) <= cap + answerBytes,
                 qPrintable(QString::number(rig.server.listener().pendingOutputBytes(id))));
        const int v = rig.server.viewers().find(QStringLiteral("127.0.0.3"));
        QVERIFY(v >= 0);
        qInfo("held back: %lld bytes pending, %d answers sent", rig.server.listener().pendingOutputBytes(id), rig.server.viewers()[v].PicsSent);
        // Fewer than 400 pictures counted as sent shows that some requests were held back, not all
        // answered into the queue.
        QVERIFY(rig.server.viewers()[v].PicsSent < 400);
        // Holding back must not drop the client.
        QVERIFY(stuck.connected());
    }

    // A client that asked to close but sent more behind its request (pipelined requests,
    // bytes no request reads, a body it declared) gets its whole answer and an orderly end,
    // never a reset that could take the answer with it, however much it sends; the server
    // goes on serving. The address it came from is the viewer's.
    void closingClientGetsItsWholeAnswer_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("trailingBytes");  // sent behind the request, while the answer comes
        const QByteArray close = "GET /cv.jpg HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        QTest::newRow("nothing behind it") << close << 0;
        QTest::newRow("a pipelined request") << close + "GET /cv.jpg HTTP/1.1\r\nHost: x\r\n\r\n" << 0;
        // HTTP/1.0 without keep-alive asks to close, so the two requests behind the first must go
        // unanswered.
        QTest::newRow("HTTP/1.0, two pipelined") << QByteArray("GET /cv.jpg HTTP/1.0\r\n\r\nGET /cv.jpg HTTP/1.0\r\n\r\n"
                                                             "GET /cv.jpg HTTP/1.0\r\n\r\n")
                                                << 0;
        QTest::newRow("its declared body") << QByteArray("GET /cv.jpg HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                                         "Content-Length: 5\r\n\r\nhello")
                                           << 0;
        QTest::newRow("a few stray bytes") << close + "xyz" << 0;
        // 300000 bytes that no request declares are sent after the close was asked, while the
        // answer is on its way.
        QTest::newRow("300 KB it never declared") << close << 300000;
    }
    void closingClientGetsItsWholeAnswer()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, trailingBytes);
        ServerRig rig(ServerRig::settings(1));
        const QString from = QStringLiteral("127.0.0.4");
        // A raw socket, so the test itself sees whether the end was orderly or a reset.
        const int fd = rawConnect(rig.port, from);
        QVERIFY(fd >= 0);
        QByteArray out = request + QByteArray(trailingBytes, 'x');
        // rawSend may take only part of the bytes. What it took is removed and the rest is sent
        // again until nothing is left or 20 s pass.
        QVERIFY(waitUntil([&] {
            out.remove(0, rawSend(fd, out));
            return out.isEmpty();
        }, 20000));
        bool reset = false;
        const QByteArray received = readToTheEnd(fd, reset);
        ::close(fd);
        QVERIFY2(!reset, qPrintable(QStringLiteral("reset after %1 bytes").arg(received.size())));
        // The head must be found in what arrived; the received bytes after it must then be exactly
        // one picture.
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        QVERIFY(headEnd > 0);
        const QByteArray head = received.left(headEnd + 4);
        QVERIFY2(head.startsWith("HTTP/1.1 200 ") && head.contains("\r\nConnection: close\r\n"), head.constData());
        // One answer, whole, and nothing after it.
        QCOMPARE(received.mid(head.size()), rig.slotJpeg(0));
        QVERIFY(rig.server.viewers().find(from) >= 0);
        QVERIFY(servesAPicture(rig.port));
    }

    void idleConnectionIsClosed()
    {
        ConnectionLimits limits;
        // A 200 ms idle limit keeps the test short; the client sends nothing, so only the server
        // can end the connection.
        limits.idleTimeoutMs = 200;
        ServerRig rig(ServerRig::settings(1), limits);
        TestClient idle(rig.port);
        QVERIFY(idle.waitClosed());
    }

    void thousandConnectionsFromOneAddress()
    {
        ServerRig rig(ServerRig::settings(1));
        std::vector<std::unique_ptr<TestClient>> flood;
        for (int i = 0; i < 1000; ++i)
            flood.push_back(std::make_unique<TestClient>(rig.port, QStringLiteral("127.0.0.5")));
        QVERIFY(waitUntil([&] {
            // The count must settle at exactly maxPerAddress: the rest of the 1000 are refused,
            // and none of the admitted ones are dropped.
            return rig.server.listener().connectionCount() == ConnectionLimits{}.maxPerAddress;
        }));
        QVERIFY(servesAPicture(rig.port));
        QVERIFY(!app().log().rows().isEmpty());
        int refusedLines = 0;
        // The refusal is logged once for the whole flood, not once for each refused connection.
        for (const EventLog::Row &row : app().log().rows())
            refusedLines += row.message == QStringLiteral("Too many connections from 127.0.0.5") ? 1 : 0;
        QCOMPARE(refusedLines, 1);
        // The admitted ones of the flood are served too.
        QVERIFY(servesAPicture(rig.port, QStringLiteral("127.0.0.6")));
    }
};

// Runs the slots under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
