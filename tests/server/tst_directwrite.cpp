// The connection's write road on a socket pair with a small send buffer: an answer that fits
// leaves in the sending call itself, with no write notification armed; only a remainder waits,
// and that remainder drives the progress reports and the one completion. The head of each
// answer says what the connection does next and carries the date, and an interim answer is
// no answer.

#include "helpers/ServerTestKit.h"

#include "server/HttpAnswers.h"
#include "server/HttpConnection.h"

#include <QTest>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class RecordingEvents : public ConnectionEvents {
public:
    bool admitConnection(const QString &) override { return true; }
    void handleRequest(ConnectionId, const HttpRequest &request) override
    {
        requests << request.line;
        if (answerWith)
            answerWith(request);
    }
    void badRequest(ConnectionId, const QString &) override {}
    void sendProgress(ConnectionId, qint64 sent, qint64 remaining) override { progress << qMakePair(sent, remaining); }
    void sendComplete(ConnectionId) override { ++completions; }
    void connectionError(ConnectionId, const QString &) override { ++errors; }

    QList<QByteArray> requests;
    QList<QPair<qint64, qint64>> progress;
    int completions = 0;
    int errors = 0;
    std::function<void(const HttpRequest &)> answerWith;
};

bool writeArmed(const HttpConnection &c)
{
    return c.isWaitingToWrite();
}

QByteArray drain(int fd)
{
    QByteArray out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n <= 0)
            return out;
        out.append(buffer, n);
    }
}

QByteArray answerOf(int bytes)
{
    QByteArray body(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        body[i] = char('a' + i % 26);
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(bytes) + "\r\n\r\n" + body;
}

} // namespace

class TestDirectWrite : public QObject {
    Q_OBJECT

    int m_pair[2] = {-1, -1};
    HttpConnection *m_connection = nullptr;
    RecordingEvents m_events;
    qint64 m_total = 0;
    FakeClock m_clock;
    HttpDate m_date{&m_clock};

    QByteArray sent(const QByteArray &answer) const { return dated(answer, m_clock.now()); }

private slots:
    void init()
    {
        QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, m_pair) == 0);
        const int small = 16384;
        ::setsockopt(m_pair[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
        ::setsockopt(m_pair[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
        m_events = RecordingEvents{};
        m_total = 0;
        m_clock = FakeClock{};
        m_connection = new HttpConnection(1, m_pair[0], QStringLiteral("127.0.0.1"), ConnectionLimits{}, &m_total,
                                          nullptr, nullptr, &m_date);
        m_connection->start(&m_events);
    }
    void cleanup()
    {
        delete m_connection;  // closes its end
        ::close(m_pair[1]);
    }

    void fittingAnswerLeavesAtOnce()
    {
        const QByteArray answer = answerOf(1000);
        m_events.answerWith = [&](const HttpRequest &) {
            QVERIFY(m_connection->send(answer));
            // Already in the socket, before the answer logic has even returned.
            QCOMPARE(m_connection->pendingOutputBytes(), 0);
            QVERIFY(!writeArmed(*m_connection));
            QCOMPARE(drain(m_pair[1]), sent(answer));
            QCOMPARE(m_events.completions, 0);  // reported after the answer logic returns
        };
        QCOMPARE(::send(m_pair[1], "GET /cv.jpg HTTP/1.1\r\nHost: x\r\n\r\n", 33, 0), 33);
        QVERIFY(QTest::qWaitFor([&] { return m_events.completions == 1; }));
        QCOMPARE(m_events.requests, QList<QByteArray>{"GET /cv.jpg HTTP/1.1"});
        QCOMPARE(m_events.progress, (QList<QPair<qint64, qint64>>{{sent(answer).size(), 0}}));
        QVERIFY(!writeArmed(*m_connection));
        QCOMPARE(m_total, 0);
    }

    void remainderDrivesProgressAndCompletion()
    {
        const QByteArray answer = answerOf(400000);
        QVERIFY(m_connection->send(answer));
        const qint64 waiting = m_connection->pendingOutputBytes();
        QVERIFY2(waiting > 0 && waiting < sent(answer).size(), qPrintable(QString::number(waiting)));
        QCOMPARE(m_total, waiting);
        QVERIFY(writeArmed(*m_connection));
        QTest::qWait(20);
        QCOMPARE(m_events.completions, 0);
        QByteArray received;
        QVERIFY(QTest::qWaitFor([&] {
            received += drain(m_pair[1]);
            return m_events.completions == 1 && received.size() == sent(answer).size();
        }, 20000));
        QCOMPARE(received, sent(answer));
        QVERIFY(m_events.progress.size() >= 2);
        for (qsizetype i = 1; i < m_events.progress.size(); ++i)
            QVERIFY(m_events.progress[i].second < m_events.progress[i - 1].second);
        QCOMPARE(m_events.progress.last(), qMakePair(qint64(sent(answer).size()), qint64(0)));
        QCOMPARE(m_connection->pendingOutputBytes(), 0);
        QCOMPARE(m_total, 0);
        QVERIFY(!writeArmed(*m_connection));
    }

    // An answer behind a waiting remainder queues after it, in order, and shares its bytes.
    // Each carries the date it was answered at: the clock moving on while the first waits
    // changes neither the waiting bytes nor the date of the next answer.
    void answersStayInOrderBehindARemainder()
    {
        const QByteArray big = answerOf(300000);
        const QByteArray small = answerOf(10);
        QVERIFY(m_connection->send(big));
        const QByteArray bigSent = sent(big);
        m_clock.ms += 61'000;
        QVERIFY(m_connection->send(small));
        const QByteArray smallSent = sent(small);
        QVERIFY(bigSent.left(60) != smallSent.left(60));
        QVERIFY(m_connection->pendingOutputBytes() >= smallSent.size());
        QByteArray received;
        QVERIFY(QTest::qWaitFor([&] {
            received += drain(m_pair[1]);
            return received.size() == bigSent.size() + smallSent.size();
        }, 20000));
        QCOMPARE(received, bigSent + smallSent);
        QVERIFY(QTest::qWaitFor([&] { return m_events.completions == 1; }));
    }

    void headGetsNoBody()
    {
        const QByteArray answer = answerOf(50);
        m_events.answerWith = [&](const HttpRequest &) { m_connection->send(answer); };
        QCOMPARE(::send(m_pair[1], "HEAD /cv.jpg HTTP/1.1\r\nHost: x\r\n\r\n", 34, 0), 34);
        QVERIFY(QTest::qWaitFor([&] { return m_events.completions == 1; }));
        QCOMPARE(drain(m_pair[1]), sent(answer.left(answer.indexOf("\r\n\r\n") + 4)));
    }

    // The answer's Connection header says what the connection does after it, whatever the
    // answer logic sent: a client that trusts it never sends into a closing connection. The
    // body follows the rewritten head unchanged, also when the socket takes only a part at
    // first and the rest waits.
    void connectionHeaderSaysWhatFollows_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("connection");  // the header line the answer carries; empty: none
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("bodyBytes");
        for (const int body : {50, 400000}) {
            const char *size = body > 1000 ? ", 400 KB" : "";
            QTest::addRow("HTTP/1.1%s", size) << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n") << QByteArray() << false << body;
            QTest::addRow("HTTP/1.1, close%s", size) << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                                                    << QByteArray("Connection: close") << true << body;
            QTest::addRow("HTTP/1.0%s", size) << QByteArray("GET / HTTP/1.0\r\n\r\n") << QByteArray("Connection: close")
                                             << true << body;
            QTest::addRow("HTTP/1.0, keep-alive%s", size)
                << QByteArray("GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n") << QByteArray("Connection: keep-alive")
                << false << body;
        }
    }
    void connectionHeaderSaysWhatFollows()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, connection);
        QFETCH(bool, closes);
        QFETCH(int, bodyBytes);
        const QByteArray answer = answerOf(bodyBytes);
        m_events.answerWith = [&](const HttpRequest &) { m_connection->send(answer); };
        QCOMPARE(::send(m_pair[1], request.constData(), size_t(request.size()), 0), request.size());
        QByteArray received;
        QVERIFY(QTest::qWaitFor([&] {
            received += drain(m_pair[1]);
            return m_events.completions == 1;
        }, 20000));
        received += drain(m_pair[1]);
        const QByteArray head = received.left(received.indexOf("\r\n\r\n") + 4);
        QCOMPARE(received.mid(head.size()), answer.mid(answer.indexOf("\r\n\r\n") + 4));
        QCOMPARE(head.count("Connection:"), connection.isEmpty() ? 0 : 1);
        QVERIFY2(head.startsWith("HTTP/1.1 200 OK\r\nDate: " + HttpAnswers::rfc1123Date(m_clock.now()) + "\r\n"),
                 head.constData());
        if (!connection.isEmpty())
            QVERIFY2(head.contains("\r\n" + connection + "\r\n"), head.constData());
        char byte = 0;
        const bool ended = QTest::qWaitFor([&] { return ::recv(m_pair[1], &byte, 1, MSG_DONTWAIT) == 0; }, 300);
        QCOMPARE(ended, closes);
    }

    // A client that waits for leave to send its body is told at once, once, and the interim
    // answer is not taken for the answer to its request.
    void expectContinueIsAnsweredAtOnce()
    {
        m_events.answerWith = [&](const HttpRequest &) { m_connection->send(answerOf(10)); };
        const QByteArray head = "GET /cv.jpg HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n";
        QCOMPARE(::send(m_pair[1], head.constData(), size_t(head.size()), 0), head.size());
        QByteArray received;
        QVERIFY(QTest::qWaitFor([&] {
            received += drain(m_pair[1]);
            return !received.isEmpty();
        }));
        QCOMPARE(received, QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
        QCOMPARE(::send(m_pair[1], "ab", 2, 0), 2);
        QTest::qWait(30);
        QCOMPARE(drain(m_pair[1]), QByteArray());
        QVERIFY(m_events.requests.isEmpty());
        QCOMPARE(::send(m_pair[1], "cde", 3, 0), 3);
        QVERIFY(QTest::qWaitFor([&] { return m_events.completions == 1; }));
        QCOMPARE(drain(m_pair[1]), sent(answerOf(10)));
        QCOMPARE(m_events.requests, QList<QByteArray>{"GET /cv.jpg HTTP/1.1"});
        QCOMPARE(m_events.progress, (QList<QPair<qint64, qint64>>{{sent(answerOf(10)).size(), 0}}));
    }
};

QTEST_GUILESS_MAIN(TestDirectWrite)
#include "tst_directwrite.moc"
