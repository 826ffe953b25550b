/*
 * Helpers shared by the server tests: a fake frame source that moves a fake clock forward on each
 * grab and encodes a generated pattern as JPEG, a recorder for spoken notices and popups, builders
 * for expected answers, and a polling wait. TestClient drives a QTcpSocket and splits the incoming
 * bytes into HTTP answers. The raw functions use non-blocking POSIX sockets where a test needs a
 * chosen source address or receive buffer. waitUntil, and everything built on it, runs the event
 * loop through QTest::qWait, so a server in the same thread keeps working while a test waits.
 */
#include "ServerTestKit.h"

#include "server/HttpAnswers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTest>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

FakeFrameSource::FakeFrameSource(FakeClock *c) : clock(c), image(testPicture()) {}

// Counts the grab, then moves the clock forward by grabStepMs when a clock is set, then runs
// duringGrab so a test can act in the middle of a grab. It always reports success.
bool FakeFrameSource::grabFrame()
{
    ++grabs;
    if (clock)
        clock->ms += grabStepMs;
    if (duringGrab)
        duringGrab();
    return true;
}

QByteArray FakeFrameSource::currentJpeg(int quality)
{
    return failExport ? QByteArray() : jpegOf(image, quality);
}

// Returns an empty job unless jobsOnWorker is set. The image, quality, failExport and inJob are
// captured by value when the job is made, so later changes to the source do not affect a job
// already handed out. The ImgxImage argument is ignored.
FrameSource::JpegJob FakeFrameSource::jpegJob(int quality)
{
    if (!jobsOnWorker)
        return {};
    return [picture = image, quality, fail = failExport, before = inJob](ImgxImage &) {
        if (before)
            before();
        return fail ? QByteArray() : jpegOf(picture, quality);
    };
}

void RecordingNotices::speak(const QString &text)
{
    spoken << text;
    if (duringSpeak)
        duringSpeak();
}

void RecordingNotices::showPopup()
{
    ++popups;
}

// For example, with seed 0 the pixel at (10, 3) has red 40, green 15 and blue 9, since 10 xor 3 is
// 9. The seed shifts red and green, so different seeds give different pictures.
QImage testPicture(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 4 + seed) & 255, (y * 5 + seed) & 255, (x ^ y) & 255));
    }
    return image;
}

QByteArray jpegOf(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

// Adding 2 to the position of the first CRLF gives the start of the second line, so the Date line
// goes straight after the status line.
QByteArray dated(const QByteArray &answer, const QDateTime &time)
{
    return QByteArray(answer).insert(answer.indexOf("\r\n") + 2, "Date: " + HttpAnswers::rfc1123Date(time) + "\r\n");
}

// Checks the condition before the timeout, so a condition that is already true returns at once.
// Otherwise it polls every 2 ms while events run, and returns false only once more than timeoutMs
// has passed.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(2);
    }
    return true;
}

// Binding to fromAddress on port 0 makes the server see that source address. The wait ends on
// either a connection or a failure, and its result is ignored, so callers must ask connected().
TestClient::TestClient(quint16 port, const QString &fromAddress)
    : m_socket(std::make_unique<QTcpSocket>())
{
    m_socket->bind(QHostAddress(fromAddress), 0);
    m_socket->connectToHost(QHostAddress::LocalHost, port);
    waitUntil([this] {
        return m_socket->state() == QAbstractSocket::ConnectedState
            || m_socket->state() == QAbstractSocket::UnconnectedState;
    });
}

bool TestClient::connected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void TestClient::send(const QByteArray &bytes)
{
    m_socket->write(bytes);
    m_socket->flush();
}

// The final CRLF closes the head, so each header in extraHeaders must end with its own CRLF.
void TestClient::get(const QByteArray &path, const QByteArray &extraHeaders)
{
    send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n" + extraHeaders + "\r\n");
}

namespace {
// Matches the header name in any case; 15 is the length of "content-length:". With no such header
// the length is 0, so no body is waited for.
qint64 contentLengthOf(const QByteArray &head)
{
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray l = line.trimmed().toLower();
        if (l.startsWith("content-length:"))
            return l.mid(15).trimmed().toLongLong();
    }
    return 0;
}
} // namespace

// Bytes build up in m_buffer across calls. An answer is complete once its head and Content-Length
// bytes of body have arrived, with no body for headOnly or a 304. The status is taken from
// characters 9 to 11, as in "HTTP/1.1 200". Only this answer's bytes are removed, so a pipelined
// next answer stays for the next call. On timeout the buffer is kept and nullopt is returned.
std::optional<HttpAnswer> TestClient::read(int timeoutMs, bool headOnly)
{
    HttpAnswer answer;
    qsizetype headEnd = -1;
    const bool ok = waitUntil([&] {
        m_buffer += m_socket->readAll();
        headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        const QByteArray head = m_buffer.left(headEnd + 4);
        const qint64 length = headOnly || head.startsWith("HTTP/1.1 304") ? 0 : contentLengthOf(head);
        return m_buffer.size() >= headEnd + 4 + length;
    }, timeoutMs);
    if (!ok)
        return std::nullopt;
    answer.head = m_buffer.left(headEnd + 4);
    answer.status = answer.head.mid(9, 3).toInt();
    const qint64 length = headOnly || answer.status == 304 ? 0 : contentLengthOf(answer.head);
    answer.body = m_buffer.mid(headEnd + 4, length);
    answer.raw = answer.head + answer.body;
    m_buffer.remove(0, answer.raw.size());
    return answer;
}

bool TestClient::waitClosed(int timeoutMs)
{
    return waitUntil([this] {
        m_socket->readAll();
        return m_socket->state() == QAbstractSocket::UnconnectedState;
    }, timeoutMs);
}

// Because the socket is non-blocking, connect usually fails with EINPROGRESS, which counts as
// success here. The receive buffer is set before connect so it applies from the handshake. Returns
// -1 on failure; otherwise the caller owns the descriptor and must close it.
int rawConnect(quint16 port, const QString &fromAddress, int receiveBuffer)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, fromAddress.toLatin1().constData(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof(from)) != 0
        || (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof(to)) != 0 && errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// MSG_NOSIGNAL stops a SIGPIPE when the peer has closed. Errors count as 0 bytes sent, and a send
// may be partial.
qint64 rawSend(int fd, const QByteArray &bytes)
{
    const ssize_t n = ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    return n < 0 ? 0 : n;
}

// Reads until nothing is left. A return of 0 from recv means an orderly close, so the result is
// true. EAGAIN, EWOULDBLOCK, EINTR and ENOTCONN mean the socket still counts as open, so the
// result is false. Any other error, such as a reset, counts as closed.
bool rawClosed(int fd)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n > 0)
            continue;
        if (n == 0)
            return true;
        return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ENOTCONN;
    }
}
