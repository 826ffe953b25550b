#include "server/HttpConnection.h"

#include "server/HttpAnswers.h"
#include "server/ServerClock.h"

#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {
// Read per readiness event: enough for many pipelined requests, small enough that one busy
// client cannot keep the loop to itself.
constexpr qsizetype kReadChunk = 16384;
constexpr int kReadsPerEvent = 4;
constexpr int kPiecesPerWrite = 16;
} // namespace

HttpConnection::HttpConnection(ConnectionId id, int descriptor, const QString &address,
                               const ConnectionLimits &limits, qint64 *totalPending, QObject *parent,
                               ReadinessSet *readiness, HttpDate *date)
    : QObject(parent), m_id(id), m_fd(descriptor), m_address(address), m_limits(limits),
      m_totalPending(totalPending), m_readiness(readiness ? readiness : new ReadinessSet(this)),
      m_date(date ? date : &HttpDate::forThisThread())
{
    m_parserLimits.maxLineBytes = limits.maxRequestLineBytes;
    m_parserLimits.maxHeaderBytes = limits.maxHeaderBytes;
    m_parserLimits.maxBodyBytes = limits.maxBodyBytes;
    // Every request the parser may accept fits whole, so none can stall for want of room.
    m_inputCap = RequestParser::maxRequestBytes(m_parserLimits);
    m_acceptedMs = m_lastActivityMs = m_lastWriteMs = monotonicMs();
}

void HttpConnection::setArrival(qint64 arrivedMs, bool bytesWaiting)
{
    m_acceptedMs = std::min(m_acceptedMs, arrivedMs);
    if (bytesWaiting)
        m_waitingBytesMs = m_acceptedMs;
}

HttpConnection::~HttpConnection()
{
    if (!m_closed) {
        addPending(-m_pending);
        m_readiness->forget(m_id, true);
        ::close(m_fd);
    }
}

void HttpConnection::addPending(qint64 delta)
{
    m_pending += delta;
    if (m_totalPending)
        *m_totalPending += delta;
}

void HttpConnection::start(ConnectionEvents *events)
{
    m_events = events;
    m_wantRead = true;
    m_watching = m_readiness->watch(m_id, m_fd, this, true, false);
    if (!m_watching) {
        const QString error = QString::fromLocal8Bit(std::strerror(errno));
        QMetaObject::invokeMethod(this, [this, error] {
            Busy busy(this);
            peerGone(error);
        }, Qt::QueuedConnection);
    }
}

void HttpConnection::watch(bool read, bool write)
{
    if (m_closed || !m_watching || (read == m_wantRead && write == m_wantWrite))
        return;
    m_wantRead = read;
    m_wantWrite = write;
    m_readiness->change(m_id, read, write);
}

void HttpConnection::socketReady(bool readable, bool writable)
{
    Busy busy(this);
    if (writable && m_wantWrite)
        onWritable();
    if (readable && m_wantRead && !m_closed)
        onReadable();
}

void HttpConnection::onReadable()
{
    if (m_closed)
        return;
    m_readDrained = false;
    for (int i = 0; i < kReadsPerEvent; ++i) {
        // While lingering the client's bytes are only drained.
        const qsizetype room = m_lingering ? kReadChunk : qMin(kReadChunk, m_inputCap - buffered());
        if (room <= 0)
            break;
        char chunk[kReadChunk];
        const ssize_t n = ::recv(m_fd, chunk, size_t(room), 0);
        if (n > 0) {
            m_lastActivityMs = monotonicMs();
            if (m_lingering)
                continue;
            if (m_inPos > 0 && m_inPos == m_in.size()) {
                m_in = QByteArray();
                m_inPos = 0;
            }
            m_in.append(chunk, n);
            if (n < room) {
                // Less than asked for: the socket held no more.
                m_readDrained = true;
                break;
            }
            continue;
        }
        if (n == 0) {
            if (m_lingering) {
                close();
                return;
            }
            m_peerClosed = true;
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            m_readDrained = true;
            break;
        }
        peerGone(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (m_lingering)
        return;
    updateReading();
    processInput();
    m_readDrained = false;
}

void HttpConnection::updateReading()
{
    if (!m_events || m_closed)
        return;
    // Reading pauses while the input is full, the client has ended its side, or the output
    // waits for a slow reader; TCP flow control then holds the client back.
    const bool want = m_lingering
        || (!m_peerClosed && !m_finishing && buffered() < m_inputCap && m_pending <= m_limits.maxPendingOutputBytes);
    watch(want, m_wantWrite);
}

void HttpConnection::scheduleProcessing()
{
    if (m_processingScheduled)
        return;
    m_processingScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        Busy busy(this);
        m_processingScheduled = false;
        processInput();
    }, Qt::QueuedConnection);
}

void HttpConnection::processInput()
{
    // The answer logic may yield; bytes arriving meanwhile are read and picked up by this loop.
    if (m_processing || !m_events || m_closed)
        return;
    m_processing = true;
    QPointer<HttpConnection> self(this);
    int handled = 0;
    while (!m_closed && !m_finishing && m_pending <= m_limits.maxPendingOutputBytes && buffered() > 0) {
        if (handled >= m_limits.requestsPerTurn) {
            // The others get their turn first.
            scheduleProcessing();
            break;
        }
        const RequestParser::Result r = RequestParser::parse(QByteArrayView(m_in).sliced(m_inPos), m_parserLimits);
        if (r.status == RequestParser::Status::Incomplete) {
            if (m_requestStartMs == 0)
                m_requestStartMs = m_waitingBytesMs > 0 ? m_waitingBytesMs : monotonicMs();
            m_waitingBytesMs = 0;
            if (buffered() >= m_inputCap)
                rejectBadRequest(QStringLiteral("request too long"), 400);
            else if (r.expectsContinue && !m_continueSent)
                sendContinue();
            break;
        }
        if (r.status == RequestParser::Status::BadRequest) {
            rejectBadRequest(r.error, r.refusalCode);
            break;
        }
        m_inPos += r.consumed;
        if (m_inPos == m_in.size()) {
            m_in = QByteArray();
            m_inPos = 0;
        }
        m_requestStartMs = 0;
        m_waitingBytesMs = 0;
        m_continueSent = false;
        ++m_requestsDone;
        ++handled;
        m_inRequest = true;
        m_headOnly = r.headOnly;
        m_keepAlive = r.keepAlive;
        m_http10 = r.http10;
        m_events->handleRequest(m_id, HttpRequest{r.line, {r.ifModifiedSince, r.ifNoneMatch}, r.headOnly});
        if (!self)
            return;
        m_inRequest = false;
        m_headOnly = false;
        if (!r.keepAlive)
            m_finishing = true;
        else if (m_requestsDone == 1)
            // A connection kept after its first answer is likely to stay for many more: the
            // event loop watches it on its own, which costs each request one call less.
            m_readiness->watchOnItsOwn(m_id);
        deliverCompletion();
        if (!self)
            return;
    }
    m_processing = false;
    if (m_closed)
        return;
    // Keep what is left compact: a long run of pipelined requests is not copied per request.
    if (m_inPos > 0 && m_inPos >= m_in.size() / 2) {
        m_in.remove(0, m_inPos);
        m_inPos = 0;
    }
    if (m_finishing && m_pending == 0) {
        // The client asked to close, its request was all it sent and the answer is out: the
        // close ends the answer as cleanly as a shutdown would, with nothing left to drain.
        if (m_readDrained && buffered() == 0 && !m_closingAnswer && m_requestStartMs == 0)
            close();
        else
            startLinger();
        return;
    }
    if (m_peerClosed && m_pending == 0 && !m_processingScheduled) {
        // The client ended its side and everything it asked for is answered.
        peerGone(peerClosedInOrder());
        return;
    }
    updateReading();
}

bool HttpConnection::send(const QByteArray &answer)
{
    if (!isConnected() || m_finishing)
        return false;
    return write(answerAsSent(answer), Kind::Answer);
}

qsizetype HttpConnection::Outgoing::size() const
{
    qsizetype total = 0;
    for (int i = 0; i < count; ++i)
        total += pieces[i].to - pieces[i].from;
    return total;
}

HttpConnection::Outgoing HttpConnection::answerAsSent(const QByteArray &answer) const
{
    // The Connection header says what the server does next, so that a client that trusts it
    // never sends its next request into a closing connection. A kept HTTP/1.1 connection
    // needs no word; the usual answer goes out as it is, the Date line aside, and only the end
    // of its status line is looked for. Otherwise the head is rewritten, and the body follows
    // it from the answer's own bytes.
    Outgoing out;
    const auto *lineFeed = static_cast<const char *>(std::memchr(answer.constData(), '\n', size_t(answer.size())));
    const qsizetype statusEnd = lineFeed ? lineFeed - answer.constData() + 1 : 0;
    if (statusEnd == 0) {
        out.add(answer, 0, answer.size());
        return out;
    }
    const QByteArray &date = m_date->line();
    const bool closing = m_closingAnswer || (m_inRequest && !m_keepAlive);
    const bool sayKeepAlive = !closing && m_inRequest && m_http10;
    const bool headOnly = m_inRequest && m_headOnly;
    const qsizetype end = closing || sayKeepAlive || headOnly ? answer.indexOf("\r\n\r\n") : -1;
    if (end < 0) {
        out.add(answer, 0, statusEnd);
        out.add(date, 0, date.size());
        out.add(answer, statusEnd, answer.size());
        return out;
    }
    QByteArray head = answer.first(end + 4);
    if (closing || sayKeepAlive)
        head = HttpAnswers::withConnection(head, closing ? "close" : "keep-alive");
    // The status line is never rewritten: it ends where the answer's does.
    out.add(head, 0, statusEnd);
    out.add(date, 0, date.size());
    out.add(head, statusEnd, head.size());
    if (!headOnly)
        out.add(answer, end + 4, answer.size());
    return out;
}

void HttpConnection::sendContinue()
{
    // Answered at once: a client that waits for leave to send its body would otherwise wait
    // for its own timeout first.
    m_continueSent = true;
    Outgoing out;
    const QByteArray answer = HttpAnswers::continueAnswer();
    out.add(answer, 0, answer.size());
    write(out, Kind::Interim);
}

void HttpConnection::keepSmallSegmentsMoving()
{
    // On a connection that stays open, a small answer after another must not wait for the
    // acknowledgement of the first.
    if (m_noDelay)
        return;
    m_noDelay = true;
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

bool HttpConnection::write(const Outgoing &out, Kind kind)
{
    m_lastActivityMs = monotonicMs();
    const bool closing = m_closingAnswer || m_finishing || (m_inRequest && !m_keepAlive);
    if (!closing || kind == Kind::Interim)
        keepSmallSegmentsMoving();
    const qsizetype size = out.size();
    qsizetype written = 0;
    if (m_pending == 0) {
        while (written < size) {
            // All the pieces in one call, from where the last call stopped.
            iovec parts[Outgoing::kMostPieces];
            int count = 0;
            out.forEachAfter(written, [&](const Piece &piece, qsizetype from) {
                parts[count++] = {const_cast<char *>(piece.bytes.constData()) + from, size_t(piece.to - from)};
            });
            msghdr message{};
            message.msg_iov = parts;
            message.msg_iovlen = size_t(count);
            const ssize_t n = ::sendmsg(m_fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                written += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            // The peer is gone; the error is reported from the event loop, not inside the
            // answer logic's own call.
            const QString error = QString::fromLocal8Bit(std::strerror(errno));
            QMetaObject::invokeMethod(this, [this, error] {
                Busy busy(this);
                peerGone(error);
            }, Qt::QueuedConnection);
            return false;
        }
        if (kind == Kind::Answer)
            m_sentSinceIdle += written;
        if (written > 0)
            m_lastWriteMs = m_lastActivityMs;
    }
    if (written == size && kind == Kind::Interim)
        return true;
    if (written == size) {
        // Out at once: the completion is reported once the answer logic has returned.
        m_completionDue = true;
        if (!m_inRequest && !m_completionScheduled) {
            m_completionScheduled = true;
            QMetaObject::invokeMethod(this, [this] {
                Busy busy(this);
                m_completionScheduled = false;
                deliverCompletion();
            }, Qt::QueuedConnection);
        }
        return true;
    }
    // The rest waits, as the pieces' own shared bytes: nothing is copied.
    const qsizetype skipped = m_pending == 0 ? written : 0;
    if (m_pending == 0)
        m_lastWriteMs = m_lastActivityMs;
    out.forEachAfter(skipped, [this](const Piece &piece, qsizetype from) { m_out.append({piece.bytes, from, piece.to}); });
    m_answerQueued = m_answerQueued || kind == Kind::Answer;
    addPending(size - skipped);
    watch(m_wantRead, true);
    updateReading();
    return true;
}

void HttpConnection::deliverCompletion()
{
    if (!m_completionDue || m_closed || m_pending > 0)
        return;
    m_completionDue = false;
    QPointer<HttpConnection> self(this);
    const qint64 sent = m_sentSinceIdle;
    m_sentSinceIdle = 0;
    m_events->sendProgress(m_id, sent, 0);
    if (self && !m_closed)
        m_events->sendComplete(m_id);
}

void HttpConnection::onWritable()
{
    if (m_closed)
        return;
    while (!m_out.isEmpty()) {
        // Several queued pieces in one call: an answer waits as up to four of them.
        iovec parts[kPiecesPerWrite];
        int count = 0;
        for (const Piece &piece : std::as_const(m_out)) {
            if (count == kPiecesPerWrite)
                break;
            parts[count++] = {const_cast<char *>(piece.bytes.constData()) + piece.from, size_t(piece.to - piece.from)};
        }
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = size_t(count);
        const ssize_t n = ::sendmsg(m_fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            peerGone(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_sentSinceIdle += n;
        addPending(-n);
        m_lastWriteMs = m_lastActivityMs = monotonicMs();
        for (qsizetype left = n; left > 0;) {
            Piece &piece = m_out.first();
            const qsizetype taken = std::min<qsizetype>(left, piece.to - piece.from);
            piece.from += taken;
            left -= taken;
            if (piece.from == piece.to)
                m_out.removeFirst();
        }
    }
    QPointer<HttpConnection> self(this);
    m_events->sendProgress(m_id, m_sentSinceIdle, m_pending);
    if (!self || m_closed || m_pending > 0)
        return;
    m_out = QList<Piece>();
    watch(m_wantRead, false);
    m_sentSinceIdle = 0;
    m_completionDue = false;
    if (std::exchange(m_answerQueued, false)) {
        m_events->sendComplete(m_id);
        if (!self || m_closed)
            return;
    }
    // Requests held back while output was waiting can go on now.
    processInput();
}

void HttpConnection::rejectBadRequest(const QString &why, int code)
{
    m_in = QByteArray();
    m_inPos = 0;
    m_requestStartMs = 0;
    QPointer<HttpConnection> self(this);
    m_events->badRequest(m_id, why);
    if (!self || m_closed)
        return;
    finishWith(HttpAnswers::refusalAnswer(code));
}

void HttpConnection::finishWith(const QByteArray &lastAnswer)
{
    if (m_closed || m_lingering)
        return;
    if (!m_finishing) {
        m_closingAnswer = true;
        send(lastAnswer);
    }
    m_finishing = true;
    m_completionDue = false;
    if (m_pending == 0)
        startLinger();
    else
        updateReading();
}

void HttpConnection::startLinger()
{
    if (m_lingering || m_closed)
        return;
    // Shutting only the write side ends the answer cleanly; closing with unread bytes would
    // reset the connection and could take the last answer with it.
    m_lingering = true;
    m_lingerStartMs = monotonicMs();
    ::shutdown(m_fd, SHUT_WR);
    m_in = QByteArray();
    m_inPos = 0;
    if (m_peerClosed) {
        close();
        return;
    }
    watch(true, m_wantWrite);
}

void HttpConnection::peerGone(const QString &error)
{
    if (m_closed)
        return;
    QPointer<HttpConnection> self(this);
    if (m_events && !m_lingering)
        m_events->connectionError(m_id, error);
    if (self)
        close();
}

void HttpConnection::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_dropped = m_pending;
    addPending(-m_pending);
    m_out = QList<Piece>();
    m_in = QByteArray();
    m_inPos = 0;
    // The close takes the descriptor out of the system's poll set; a report already taken
    // for it finds the connection gone.
    m_readiness->forget(m_id, true);
    ::close(m_fd);
    m_fd = -1;
    emit closed(m_id);
}
