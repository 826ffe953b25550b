// The memory an open keep-alive viewer connection costs the server, and whether closing gives
// it back. Not a test: it prints its figures.
//
//   bench_connections [--connections N] [--pictures P]
//
// The server runs in this process; a child process opens N connections from several 127.x
// addresses, fetches P pictures on each and keeps them open, then closes them. The server's
// heap in use (and its resident size) is read before, while the connections are open, and
// after they closed.

#include "bench/BenchPicture.h"
#include "common/AppState.h"
#include "server/FrameSource.h"
#include "server/PictureServer.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <arpa/inet.h>
#include <cstdio>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using BenchPicture::FixedSource;
using BenchPicture::fixedJpeg;

namespace {

// Reads glibc's heap in use. malloc_trim(0) first returns free memory at the heap's end and whole
// free pages to the system. Then mallinfo2's uordblks gives the bytes held in allocated chunks, so
// the before, open and after readings count the same thing.
qint64 heapInUse()
{
    malloc_trim(0);
    return qint64(mallinfo2().uordblks);
}

qint64 residentBytes()
{
    // The second field of /proc/self/statm is the number of resident pages. For example, 3000
    // pages of 4096 bytes give 12288000 bytes. A file that cannot be opened, or that has fewer
    // than two fields, yields 0.
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Reads one answer (Content-Length framed) from a blocking socket.
bool readAnswer(int fd)
{
    QByteArray buffer;
    char chunk[65536];
    // need stays -1 until the blank line ending the header arrives. After that it holds the header
    // length plus the body length, and the loop stops once the buffer holds that many bytes.
    qsizetype need = -1;
    while (need < 0 || buffer.size() < need) {
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        // A peer that closed, or a recv that failed, ends the read with false.
        if (n <= 0)
            return false;
        buffer.append(chunk, n);
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (need < 0 && end >= 0) {
            const qsizetype at = buffer.indexOf("Content-Length: ");
            // For example, if "\r\n\r\n" starts at index 100 and the header says Content-Length:
            // 5000, then need is 100 + 4 + 5000 = 5104. With no Content-Length the answer counts
            // as header only.
            need = end + 4 + (at >= 0 ? buffer.mid(at + 16, 12).split('\r').first().toLongLong() : 0);
        }
    }
    return true;
}

// The child: opens the connections, fetches the pictures, reports, waits, closes, reports.
[[noreturn]] void runClients(quint16 port, int connections, int pictures, int toServer, int fromServer)
{
    std::vector<int> fds;
    for (int i = 0; i < connections; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7f000000u | quint32(10 + i / 100) << 8 | quint32(1 + i % 100));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The child ends with status 2 if its socket, bind or connect fails, and with status 3 if
        // a send or an answer fails.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof(from)) != 0
            || ::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof(to)) != 0)
            _exit(2);
        for (int p = 0; p < pictures; ++p) {
            static const char request[] = "GET /cv.jpg HTTP/1.1\r\nHost: x\r\n\r\n";
            if (::send(fd, request, sizeof(request) - 1, 0) <= 0 || !readAnswer(fd))
                _exit(3);
        }
        // The socket stays open after its pictures, so all N connections are alive together when
        // the server is measured.
        fds.push_back(fd);
    }
    // 'o' tells the parent that every connection is open. The child then blocks on the other pipe
    // until the parent has taken its readings. The same happens again with 'c' after the sockets
    // are closed.
    char c = 'o';
    (void)!::write(toServer, &c, 1);
    (void)!::read(fromServer, &c, 1);
    for (int fd : fds)
        ::close(fd);
    c = 'c';
    (void)!::write(toServer, &c, 1);
    (void)!::read(fromServer, &c, 1);
    // _exit leaves without running the destructors of the objects inherited from the parent at
    // fork.
    _exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication appCore(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("connections"), QStringLiteral("connections"), QStringLiteral("N"), QStringLiteral("500")});
    parser.addOption({QStringLiteral("pictures"), QStringLiteral("pictures per connection"), QStringLiteral("P"), QStringLiteral("3")});
    parser.process(appCore);
    const int connections = parser.value(QStringLiteral("connections")).toInt();
    const int pictures = parser.value(QStringLiteral("pictures")).toInt();

    app().flags.ServerRunning = true;
    app().UserLimit = 100000;  // every connection here is a viewer
    FixedSource source(fixedJpeg());
    ConnectionLimits limits;
    // Allowing 16 more than N keeps the connection limit from refusing any of the child's
    // connections.
    limits.maxConnections = connections + 16;
    PictureServer server(&SystemClock::shared(), limits);
    ServerSettings settings;
    settings.PicBufferCount = 0;
    server.setSettings(settings);
    server.setFrameSource(&source);
    server.capture().FillPictureBuffer();
    // Port 0 lets the system choose a free port. The child learns it through serverPort before it
    // forks.
    if (!server.listener().listen(QHostAddress(QStringLiteral("127.0.0.1")), 0)) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    // A first viewer warms up what every answer uses once (the viewer table, the log).
    int toServer[2], fromServer[2];
    if (::pipe(toServer) != 0 || ::pipe(fromServer) != 0)
        return 1;
    QCoreApplication::processEvents();
    const qint64 heapBefore = heapInUse();
    const qint64 rssBefore = residentBytes();
    const pid_t child = ::fork();
    if (child == 0)
        runClients(server.listener().serverPort(), connections, pictures, toServer[1], fromServer[0]);

    // The server lives in this process, so it must keep running its events while the parent waits.
    // It runs them in 5 ms slices and polls the pipe with a zero-timeout select. The wait gives up
    // after 120000 ms, and it succeeds only if the byte read is the expected one.
    auto waitFor = [&](char expected) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            fd_set set;
            FD_ZERO(&set);
            FD_SET(toServer[0], &set);
            timeval zero{0, 0};
            if (::select(toServer[0] + 1, &set, nullptr, nullptr, &zero) > 0) {
                char c = 0;
                return ::read(toServer[0], &c, 1) == 1 && c == expected;
            }
            if (t.elapsed() > 120000)
                return false;
        }
    };
    if (!waitFor('o')) {
        std::fprintf(stderr, "the clients did not finish\n");
        return 1;
    }
    // Twenty more slices let the work queued by the last answers finish before the reading.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 heapOpen = heapInUse();
    const qint64 rssOpen = residentBytes();
    const int open = server.listener().connectionCount();
    char go = 'g';
    (void)!::write(fromServer[1], &go, 1);
    if (!waitFor('c'))
        return 1;
    QElapsedTimer settle;
    settle.start();
    // Waits up to 20 s for the server to see every close.
    while (server.listener().connectionCount() > 0 && settle.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Objects passed to deleteLater are freed only when their DeferredDelete events are delivered.
    // Delivering them here keeps the closed connections' objects out of the after reading.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qint64 heapClosed = heapInUse();
    const qint64 rssClosed = residentBytes();
    (void)!::write(fromServer[1], &go, 1);
    ::waitpid(child, nullptr, 0);

    std::printf("connections open: %d, %d pictures each, %d viewers\n", open, pictures, server.viewers().count());
    // For example, a heap growth of 2048000 bytes with 500 connections open gives 4096 bytes per
    // connection. qMax(1, open) avoids dividing by zero when none stayed open.
    std::printf("heap per open connection: %.0f bytes (limit 8192)\n", double(heapOpen - heapBefore) / qMax(1, open));
    std::printf("resident per open connection: %.0f bytes\n", double(rssOpen - rssBefore) / qMax(1, open));
    std::printf("heap kept after closing: %lld bytes (%.0f per connection; the viewer records stay)\n",
                heapClosed - heapBefore, double(heapClosed - heapBefore) / qMax(1, open));
    std::printf("resident kept after closing: %lld bytes\n", rssClosed - rssBefore);
    return 0;
}
