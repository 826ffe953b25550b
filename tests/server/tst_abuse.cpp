// Hostile clients over real sockets on 127.0.0.1, from many 127.x source addresses: clients
// that connect and say nothing, that trickle, that flood one connection with requests, that
// never read. None of them may keep a fresh viewer out or take the server's memory. The
// deadlines are shortened through the connection limits; the bounds on time are generous,
// for a loaded machine.

#include "helpers/ServerRig.h"

#include "common/EventLog.h"
#include "server/HttpAnswers.h"
#include "server/RequestParser.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

struct RawClients {
    std::vector<int> fds;
    RawClients() = default;
    RawClients(const RawClients &) = delete;
    ~RawClients() { closeAll(); }
    void closeAll()
    {
        for (int fd : fds)
            ::close(fd);
        fds.clear();
    }
};

// Connects count clients from address in small batches, letting the server accept each batch,
// so that the listen queue never overflows (a dropped handshake is retried only after a second).
void connectMany(RawClients &clients, quint16 port, const QString &address, int count)
{
    for (int i = 0; i < count; ++i) {
        const int fd = rawConnect(port, address);
        if (fd >= 0)
            clients.fds.push_back(fd);
        if (i % 25 == 24)
            QTest::qWait(15);
    }
    QTest::qWait(15);
}

struct Fresh {
    int status = 0;
    qint64 ms = -1;
};

// A new viewer's first picture request: its status and how long the answer took.
Fresh freshViewer(quint16 port, const QString &address, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    TestClient client(port, address);
    client.get("/cv.jpg");
    const auto answer = client.read(timeoutMs);
    Fresh f;
    if (answer) {
        f.status = answer->status;
        f.ms = timer.elapsed();
    }
    return f;
}

QImage noisePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return image;
}

// A request whose header block (header lines, their line ends and the closing empty line) is
// exactly blockBytes long.
QByteArray withHeaderBlock(int blockBytes)
{
    const QByteArray line = "GET /cv.jpg HTTP/1.1\r\n";
    const QByteArray host = "Host: 127.0.0.1\r\n";
    return line + host + "X: " + QByteArray(blockBytes - 7 - host.size(), 'h') + "\r\n\r\n";
}

// A request whose line (without its line end) is exactly lineBytes long.
QByteArray withLine(int lineBytes)
{
    const QByteArray head = "GET /cv.jpg?";
    const QByteArray tail = " HTTP/1.1";
    return head + QByteArray(lineBytes - head.size() - tail.size(), 'q') + tail + "\r\nHost: 127.0.0.1\r\n\r\n";
}

// The largest request the limits allow, bodyExtra bytes more in its body.
QByteArray largestRequest(int bodyExtra)
{
    const RequestParser::Limits l;
    QByteArray r;
    for (int i = 0; i < l.maxLineBytes / 2; ++i)
        r += "\r\n";
    const QByteArray head = "GET /cv.jpg?";
    const QByteArray tail = " HTTP/1.1";
    r += head + QByteArray(l.maxLineBytes - head.size() - tail.size(), 'q') + tail + "\r\n";
    const QByteArray length = "Host: 127.0.0.1\r\nContent-Length: " + QByteArray::number(l.maxBodyBytes + bodyExtra) + "\r\n";
    r += length + "X: " + QByteArray(l.maxHeaderBytes - length.size() - 7, 'h') + "\r\n\r\n";
    r += QByteArray(l.maxBodyBytes + bodyExtra, 'b');
    return r;
}

// Clients from many addresses, on a thread of their own, that each hold a place with a request
// they send a byte at a time, and connect again at once when their place is taken.
class TricklingFlood {
public:
    ~TricklingFlood() { stop(); }
    void start(quint16 port, int addresses, int perAddress, int byteEveryMs)
    {
        m_thread = std::thread([=, this] { run(port, addresses, perAddress, byteEveryMs); });
    }
    // Ends the flood and closes its connections; returns how often it connected.
    int stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_connects;
    }

private:
    void run(quint16 port, int addresses, int perAddress, int byteEveryMs)
    {
        std::vector<int> fds(size_t(addresses * perAddress), -1);
        std::vector<qint64> dueMs(fds.size());
        for (size_t i = 0; i < fds.size(); ++i)
            dueMs[i] = qint64(i) * byteEveryMs / qint64(fds.size());
        QElapsedTimer clock;
        clock.start();
        while (!m_stop) {
            for (size_t i = 0; i < fds.size() && !m_stop; ++i) {
                if (clock.elapsed() < dueMs[i])
                    continue;
                dueMs[i] = clock.elapsed() + byteEveryMs;
                if (fds[i] >= 0 && rawClosed(fds[i])) {
                    ::close(fds[i]);
                    fds[i] = -1;
                }
                if (fds[i] >= 0) {
                    rawSend(fds[i], "-");
                    continue;
                }
                // Back at once, with the first bytes of a request that never ends.
                fds[i] = rawConnect(port, QStringLiteral("127.0.10.%1").arg(1 + int(i) / perAddress));
                if (fds[i] >= 0) {
                    ++m_connects;
                    rawSend(fds[i], "GET /cv.jpg HTTP/1.1\r\nX");
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int fd : fds) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connects{0};
};

// How many connections wait in the listen queue of the socket listening on 127.0.0.1:port,
// as the system counts them; -1 when there is no such socket.
int acceptQueueLength(quint16 port)
{
    QFile file(QStringLiteral("/proc/net/tcp"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // sl, local address, remote address, state (0A: listening), tx_queue:rx_queue
        if (f.size() > 4 && f[1] == local && f[3] == "0A")
            return f[4].mid(f[4].indexOf(':') + 1).toInt(nullptr, 16);
    }
    return -1;
}

} // namespace

class TestAbuse : public QObject {
    Q_OBJECT
private slots:
    void init() { AppState::resetForTests(); }

    // Connecting takes no place in the viewer limit: silent connections from as many
    // addresses as the limit allows viewers keep nobody out, and go after their deadline.
    void silentConnectionsKeepNoViewerOut()
    {
        ConnectionLimits limits;
        limits.firstRequestTimeoutMs = 1500;
        ServerRig rig(ServerRig::settings(1), limits);
        app().UserLimit = 20;
        RawClients silent;
        for (int i = 0; i < 25; ++i)
            silent.fds.push_back(rawConnect(rig.port, QStringLiteral("127.0.1.%1").arg(10 + i)));
        QVERIFY(waitUntil([&] { return rig.server.listener().connectionCount() == 25; }));
        const Fresh fresh = freshViewer(rig.port, QStringLiteral("127.0.2.1"));
        QCOMPARE(fresh.status, 200);
        qInfo("fresh viewer served in %lld ms beside 25 silent connections", fresh.ms);
        QCOMPARE(rig.server.viewers().count(), 1);
        QVERIFY(waitUntil([&] {
            for (int fd : silent.fds) {
                if (!rawClosed(fd))
                    return false;
            }
            return true;
        }, 30000));
        QCOMPARE(rig.server.viewers().count(), 1);
    }

    void deadlines_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<int>("status");   // the last answer before the close; 0: none
        QTest::addColumn<int>("notBeforeMs");
        QTest::newRow("silent") << "silent" << 0 << 400;
        QTest::newRow("unfinished request") << "unfinished" << 408 << 400;
        QTest::newRow("trickling request") << "trickling" << 408 << 400;
        QTest::newRow("kept connection idle") << "idle" << 200 << 700;
    }
    void deadlines()
    {
        QFETCH(QString, client);
        QFETCH(int, status);
        QFETCH(int, notBeforeMs);
        ConnectionLimits limits;
        limits.firstRequestTimeoutMs = 400;
        limits.requestTimeoutMs = 400;
        limits.keepAliveTimeoutMs = 700;
        ServerRig rig(ServerRig::settings(1), limits);
        TestClient c(rig.port);
        QElapsedTimer timer;
        timer.start();
        if (client == u"unfinished" || client == u"trickling")
            c.send("GET /cv.jpg HTTP/1.1\r\nHost");
        if (client == u"idle") {
            c.get("/cv.jpg");
            QVERIFY(c.read());
            timer.restart();
        }
        // A trickler keeps bytes coming, so nothing ever looks idle.
        while (client == u"trickling" && c.connected() && timer.elapsed() < 20000) {
            c.send("x");
            QTest::qWait(40);
        }
        const auto last = status == 408 ? c.read(20000) : std::optional<HttpAnswer>();
        if (status == 408) {
            QVERIFY(last);
            QCOMPARE(last->raw, dated(HttpAnswers::requestTimeoutAnswer(), rig.clock.now()));
        }
        QVERIFY(c.waitClosed(20000));
        // Never before its deadline (the server's clock may have started a moment earlier).
        QVERIFY2(timer.elapsed() >= notBeforeMs / 2, qPrintable(QString::number(timer.elapsed())));
    }

    // A viewer that keeps asking is never taken for idle.
    void steadyViewerStays()
    {
        ConnectionLimits limits;
        limits.firstRequestTimeoutMs = 600;
        limits.requestTimeoutMs = 600;
        limits.keepAliveTimeoutMs = 600;
        ServerRig rig(ServerRig::settings(0), limits);
        TestClient c(rig.port);
        for (int i = 0; i < 12; ++i) {
            c.get("/cv.jpg");
            QVERIFY(c.read());
            QTest::qWait(100);
        }
        QVERIFY(c.connected());
    }

    // Four addresses hold every place they can get with requests they never finish; a fresh
    // address still gets its picture at once.
    void tricklersKeepNoViewerOut()
    {
        ServerRig rig(ServerRig::settings(1));
        const ConnectionLimits limits;
        RawClients tricklers;
        for (int a = 0; a < 4; ++a)
            connectMany(tricklers, rig.port, QStringLiteral("127.0.3.%1").arg(a + 1), 140);
        QVERIFY(waitUntil([&] { return rig.server.listener().connectionCount() == limits.maxConnections; }, 30000));
        for (const char *piece : {"GET /cv.jpg HTTP/1.1\r\nX", "-"}) {
            for (int fd : tricklers.fds)
                rawSend(fd, piece);
            QTest::qWait(100);
        }
        const Fresh fresh = freshViewer(rig.port, QStringLiteral("127.0.4.1"));
        QCOMPARE(fresh.status, 200);
        qInfo("fresh viewer served in %lld ms beside %d trickling connections", fresh.ms,
              rig.server.listener().connectionCount());
        QVERIFY2(fresh.ms < 3000, qPrintable(QString::number(fresh.ms)));
        QVERIFY(rig.server.listener().connectionCount() <= limits.maxConnections);
    }

    // The flood of hostile clients: 30 addresses that each try to hold 128 places with requests
    // they send a byte at a time, coming back at once when a place is taken from them. Every
    // fresh client is served, and a viewer polling twice a second keeps its connection.
    void tricklingFloodKeepsViewersAndFreshClients()
    {
        ConnectionLimits limits;
        limits.firstRequestTimeoutMs = 3000;
        limits.requestTimeoutMs = 3000;
        ServerRig rig(ServerRig::settings(1), limits);
        app().UserLimit = 100;
        auto viewer = std::make_unique<TestClient>(rig.port, QStringLiteral("127.0.20.1"));
        viewer->get("/cv.jpg");
        QVERIFY(viewer->read());

        TricklingFlood flood;
        flood.start(rig.port, 30, 128, 3000);
        QVERIFY(waitUntil([&] { return rig.server.listener().connectionCount() >= limits.maxConnections; }, 30000));
        int polls = 0;
        int kept = 0;
        int freshFetches = 0;
        QStringList freshFailures;
        QElapsedTimer timer;
        timer.start();
        qint64 nextPollMs = 0;
        qint64 nextFreshMs = 250;
        while (timer.elapsed() < 5000) {
            if (timer.elapsed() >= nextPollMs) {
                nextPollMs += 500;
                ++polls;
                const bool wasOpen = viewer->connected();
                viewer->get("/cv.jpg");
                const auto a = viewer->read(3000);
                if (wasOpen && a && a->status == 200) {
                    ++kept;
                } else {
                    viewer = std::make_unique<TestClient>(rig.port, QStringLiteral("127.0.20.1"));
                    viewer->get("/cv.jpg");
                    viewer->read(3000);
                }
            }
            if (timer.elapsed() >= nextFreshMs) {
                nextFreshMs += 250;
                const QString address = QStringLiteral("127.0.21.%1").arg(++freshFetches);
                const Fresh fresh = freshViewer(rig.port, address, 10000);
                if (fresh.status != 200)
                    freshFailures << QStringLiteral("%1: %2").arg(address).arg(fresh.status);
            }
            QTest::qWait(10);
        }
        const int floodConnects = flood.stop();
        qInfo("%d of %d polls on the kept connection, %d fresh clients failed of %d, %d flood connects",
              kept, polls, int(freshFailures.size()), freshFetches, floodConnects);
        QVERIFY2(freshFailures.isEmpty(), qPrintable(freshFailures.join(u", ")));
        QVERIFY2(kept * 100 >= polls * 99, qPrintable(QStringLiteral("%1 of %2").arg(kept).arg(polls)));
        QVERIFY(floodConnects > limits.maxConnections * 2);
    }

    // A burst of connections waits in the system's queue while the server is busy, instead of
    // being dropped and tried again a second later.
    void listenQueueHoldsABurst()
    {
        ServerRig rig(ServerRig::settings(0));
        rig.server.listener().pauseAccepting();
        RawClients burst;
        const int count = 300;
        for (int i = 0; i < count; ++i)
            burst.fds.push_back(rawConnect(rig.port, QStringLiteral("127.0.11.%1").arg(1 + i / 100)));
        int queued = 0;
        const bool allQueued = waitUntil([&] { return (queued = acceptQueueLength(rig.port)) == count; }, 5000);
        QVERIFY2(allQueued, qPrintable(QStringLiteral("%1 of %2 queued").arg(queued).arg(count)));
        rig.server.listener().resumeAccepting();
        QVERIFY(waitUntil([&] { return rig.server.listener().connectionCount() == count; }));
    }

    // With every place taken, room comes only from connections gone stale: requests left
    // unfinished (the address holding most places first), then a connection that has said
    // nothing for as long. A viewer between two pictures and a client served a moment ago are
    // never closed for a newcomer: the newcomer waits in the listen queue until a place frees,
    // and is answered then.
    void fullCapMakesRoomOnlyFromStaleConnections()
    {
        ConnectionLimits limits;
        limits.maxConnections = 5;
        limits.heldPlaceMs = 500;
        ServerRig rig(ServerRig::settings(0), limits);
        app().UserLimit = 20;
        auto connect = [&](const char *address) {
            return std::make_shared<TestClient>(rig.port, QString::fromLatin1(address));
        };
        const QByteArray unfinished = "GET /cv.jpg HTTP/1.1\r\n";
        const auto loneTrickler = connect("127.0.5.5");
        loneTrickler->send(unfinished);
        QTest::qWait(50);
        const auto pairedTrickler = connect("127.0.5.2");
        pairedTrickler->send(unfinished);
        QTest::qWait(20);
        const auto secondOfPair = connect("127.0.5.2");
        secondOfPair->send(unfinished);
        const auto viewer = connect("127.0.5.1");
        viewer->get("/cv.jpg");
        QVERIFY(viewer->read());
        QTest::qWait(limits.heldPlaceMs + 100);
        const auto notRead = connect("127.0.5.4");
        QVERIFY(waitUntil([&] { return rig.server.listener().connectionCount() == 5; }));

        QList<std::shared_ptr<TestClient>> open{loneTrickler, pairedTrickler, secondOfPair, notRead};
        QList<std::shared_ptr<TestClient>> fresh;
        // The tricklers go first, the one of the pair that waited longest before the others;
        // the silent connection once it has said nothing for as long as a request may take.
        const QList<QList<std::shared_ptr<TestClient>>> expected{
            {pairedTrickler}, {loneTrickler, secondOfPair}, {loneTrickler, secondOfPair}, {notRead}};
        for (int step = 0; step < 4; ++step) {
            viewer->get("/cv.jpg");
            QVERIFY(viewer->read());
            fresh << connect(qPrintable(QStringLiteral("127.0.6.%1").arg(step + 1)));
            fresh.last()->get("/cv.jpg");
            const auto a = fresh.last()->read();
            QVERIFY(a);
            QCOMPARE(a->status, 200);
            std::shared_ptr<TestClient> victim;
            QVERIFY2(waitUntil([&] {
                         for (const auto &c : std::as_const(open)) {
                             if (c->waitClosed(10)) {
                                 victim = c;
                                 return true;
                             }
                         }
                         return false;
                     }),
                     qPrintable(QStringLiteral("step %1").arg(step)));
            QVERIFY2(expected[step].contains(victim), qPrintable(QStringLiteral("step %1").arg(step)));
            open.removeOne(victim);
            for (qsizetype i = 0; i < open.size(); ++i)
                QVERIFY2(open[i]->connected(), qPrintable(QStringLiteral("step %1, client %2").arg(step).arg(i)));
            QVERIFY(viewer->connected());
        }

        // Every place is held by a viewer or a client served a moment ago: a newcomer waits,
        // connected, without an answer and without taking anybody's place.
        const auto waiting = connect("127.0.6.9");
        waiting->get("/cv.jpg");
        QVERIFY(!waiting->read(1500));
        QVERIFY(waiting->connected());
        QVERIFY(rig.server.listener().isHoldingBack());
        QVERIFY(viewer->connected());
        for (const auto &c : std::as_const(fresh))
            QVERIFY(c->connected());
        // One leaves: the newcomer takes its place and is answered.
        fresh.first()->socket().disconnectFromHost();
        const auto a = waiting->read();
        QVERIFY(a);
        QCOMPARE(a->status, 200);
        QVERIFY(viewer->connected());
    }

    // More clients than places, all at once: each is answered in turn, waiting in the listen
    // queue until a place frees, and none is turned away or reset. Places free as clients that
    // asked to close are done, or as keep-alive viewers fall silent.
    void moreClientsThanPlacesAllAnswered_data()
    {
        QTest::addColumn<bool>("keepAlive");
        QTest::newRow("clients that close") << false;
        QTest::newRow("keep-alive viewers falling silent") << true;
    }
    void moreClientsThanPlacesAllAnswered()
    {
        QFETCH(bool, keepAlive);
        ConnectionLimits limits;
        limits.maxConnections = 8;
        limits.heldPlaceMs = 300;
        limits.staleViewerMs = 300;
        ServerRig rig(ServerRig::settings(0), limits);
        app().UserLimit = 100;
        const QByteArray request = keepAlive ? QByteArray("GET /cv.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
                                             : QByteArray("GET /cv.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        // All connect and ask before the server gets to accept any of them: one burst.
        rig.server.listener().pauseAccepting();
        std::vector<std::unique_ptr<TestClient>> clients;
        for (int i = 0; i < 40; ++i) {
            clients.push_back(std::make_unique<TestClient>(rig.port, QStringLiteral("127.0.7.%1").arg(1 + i % 4)));
            clients.back()->send(request);
        }
        QVERIFY(waitUntil([&] { return acceptQueueLength(rig.port) == 40; }, 5000));
        rig.server.listener().resumeAccepting();
        QStringList failures;
        for (size_t i = 0; i < clients.size(); ++i) {
            const auto a = clients[i]->read(20000);
            if (!a || a->status != 200)
                failures << QStringLiteral("client %1: %2").arg(i).arg(a ? a->status : 0);
            QVERIFY(rig.server.listener().connectionCount() <= limits.maxConnections);
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u", ")));
        QVERIFY(!rig.server.listener().isHoldingBack() || rig.server.listener().connectionCount() > 0);
    }

    // One set of limits, whole or split: the verdict does not depend on the packets.
    void requestLimitsWholeOrSplit_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::newRow("header block 16383") << withHeaderBlock(16383) << 200;
        QTest::newRow("header block 16384") << withHeaderBlock(16384) << 200;
        QTest::newRow("header block 16385") << withHeaderBlock(16385) << 431;
        QTest::newRow("line 4096") << withLine(4096) << 200;
        QTest::newRow("line 4097") << withLine(4097) << 414;
        QTest::newRow("largest request") << largestRequest(0) << 200;
        QTest::newRow("largest request, body 1 more") << largestRequest(1) << 400;
    }
    void requestLimitsWholeOrSplit()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        ServerRig rig(ServerRig::settings(0));
        for (const int piece : {0, 1000, 97}) {
            TestClient c(rig.port);
            if (piece == 0) {
                c.send(request);
            } else {
                for (qsizetype at = 0; at < request.size() && c.connected(); at += piece) {
                    c.send(request.mid(at, piece));
                    QTest::qWait(1);
                }
            }
            const auto a = c.read();
            QVERIFY2(a, qPrintable(QStringLiteral("no answer, pieces of %1").arg(piece)));
            QCOMPARE(a->status, status);
        }
    }

    // An over-limit request gets its refusal as soon as its bytes prove it, not when it ends.
    void overLimitAnsweredAtOnce_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<int>("code");
        QTest::newRow("line") << "GET /" + QByteArray(4100, 'a') << 414;
        QTest::newRow("header block") << "GET /cv.jpg HTTP/1.1\r\nX: " + QByteArray(16400, 'h') << 431;
        QTest::newRow("body length") << QByteArray("GET /cv.jpg HTTP/1.1\r\nContent-Length: 65537\r\n") << 400;
    }
    void overLimitAnsweredAtOnce()
    {
        QFETCH(QByteArray, start);
        QFETCH(int, code);
        ServerRig rig(ServerRig::settings(0));
        TestClient c(rig.port);
        c.send(start);
        const auto a = c.read();
        QVERIFY(a);
        QCOMPARE(a->raw, dated(HttpAnswers::refusalAnswer(code), rig.clock.now()));
        QVERIFY(c.waitClosed());
    }

    // One connection floods pipelined requests as fast as it can, reading its answers; a
    // fresh client is still answered promptly, because each connection gets a few requests
    // per turn of the event loop.
    void pipeliningFloodLetsOthersIn()
    {
        ServerRig rig(ServerRig::settings(0));
        const int fd = rawConnect(rig.port, QStringLiteral("127.0.7.1"));
        QVERIFY(fd >= 0);
        QVERIFY(waitUntil([&] { return rig.server.listener().connectionCount() == 1; }));
        std::atomic<bool> stop{false};
        std::atomic<qint64> sent{0};
        std::atomic<qint64> received{0};
        QByteArray block;
        while (block.size() < 1024 * 1024)
            block += "GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        std::thread flood([&] {
            while (!stop && sent < qint64(400) * 1024 * 1024) {
                pollfd p{fd, POLLOUT | POLLIN, 0};
                ::poll(&p, 1, 50);
                char sink[65536];
                while (::recv(fd, sink, sizeof(sink), MSG_DONTWAIT) > 0)
                    received += 1;
                const ssize_t n = ::send(fd, block.constData(), size_t(block.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0)
                    sent += n;
                else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                    break;
            }
        });
        QVERIFY(waitUntil([&] { return received > 100 && sent > 4 * 1024 * 1024; }, 30000));
        qint64 worst = 0;
        for (int i = 0; i < 3; ++i) {
            const Fresh fresh = freshViewer(rig.port, QStringLiteral("127.0.7.%1").arg(2 + i));
            QCOMPARE(fresh.status, 200);
            worst = qMax(worst, fresh.ms);
        }
        const qint64 sentWhileMeasured = sent;
        stop = true;
        flood.join();
        ::close(fd);
        qInfo("fresh clients answered within %lld ms while %lld MB of requests were flooded", worst,
              sentWhileMeasured / (1024 * 1024));
        QVERIFY2(worst < 2000, qPrintable(QString::number(worst)));
    }

    // Fifty clients ask for big pictures and never read. The output waiting for them stays
    // within the total bound (the slowest are dropped), others are still served, and all of
    // it is given back when they go.
    void nonReadersStayWithinTheOutputBound()
    {
        ConnectionLimits limits;
        limits.maxPendingOutputBytes = 512 * 1024;
        limits.maxTotalPendingOutputBytes = 6 * 1024 * 1024;
        ServerRig rig(ServerRig::settings(0), limits);
        app().UserLimit = 100;
        app().JpegQuality = 100;
        rig.frames.image = noisePicture(640, 480);
        rig.server.capture().CaptureToBuffer();
        const qint64 answerBytes = rig.server.buffer()[0].Bytes.size();
        QVERIFY(answerBytes > 200000);

        RawClients stuck;
        const QByteArray requests = QByteArray("GET /cv.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").repeated(40);
        for (int i = 0; i < 50; ++i)
            stuck.fds.push_back(rawConnect(rig.port, QStringLiteral("127.0.8.%1").arg(i + 1), 4096));
        QVERIFY(waitUntil([&] { return rig.server.listener().connectionCount() == 50; }));
        for (int fd : stuck.fds)
            QCOMPARE(rawSend(fd, requests), requests.size());
        qint64 highest = 0;
        const bool dropped = waitUntil([&] {
            highest = qMax(highest, rig.server.listener().totalPendingOutputBytes());
            return rig.server.listener().connectionCount() < 50;
        }, 30000);
        QVERIFY(dropped);
        QTest::qWait(300);
        highest = qMax(highest, rig.server.listener().totalPendingOutputBytes());
        qInfo("highest output waiting: %lld bytes; %d of 50 readers kept", highest,
              rig.server.listener().connectionCount());
        QVERIFY2(highest <= limits.maxTotalPendingOutputBytes, qPrintable(QString::number(highest)));
        bool logged = false;
        for (const EventLog::Row &row : app().log().rows())
            logged = logged || row.message.startsWith(QStringLiteral("Output for slow readers over 6 MB"));
        QVERIFY(logged);
        const Fresh fresh = freshViewer(rig.port, QStringLiteral("127.0.9.1"));
        QCOMPARE(fresh.status, 200);
        stuck.closeAll();
        QVERIFY(waitUntil([&] { return rig.server.listener().connectionCount() == 0; }));
        QCOMPARE(rig.server.listener().totalPendingOutputBytes(), 0);
    }
};

QTEST_GUILESS_MAIN(TestAbuse)
#include "tst_abuse.moc"
