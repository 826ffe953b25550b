#include "server/HttpListener.h"

#include "common/EventLog.h"
#include "server/HttpAnswers.h"
#include "server/HttpConnection.h"
#include "server/ServerClock.h"
#include "common/Messages.h"

#include <QPointer>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

QString peerText(const sockaddr_storage &peer)
{
    if (peer.ss_family == AF_INET) {
        char text[INET_ADDRSTRLEN];
        if (::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in &>(peer).sin_addr, text, sizeof(text)))
            return QString::fromLatin1(text);
        return {};
    }
    if (peer.ss_family != AF_INET6)
        return {};
    return HttpListener::addressText(QHostAddress(reinterpret_cast<const sockaddr *>(&peer)));
}

// Errors of one connection that the system passes on at its accept: the next one may be fine.
bool isConnectionsOwnError(int error)
{
    switch (error) {
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case EPERM:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
        return true;
    default:
        return false;
    }
}

// The key under which the listening socket reports; connections report under their ids,
// which start at 1.
constexpr quint64 kListeningKey = 0;

// The shortest of the deadlines decides how often they are checked: a quarter of it, so a
// deadline is kept to within a quarter, and at least once a second. The time after which a
// request holds a place counts too: when every place is taken, the check finds the stale ones.
int sweepInterval(const ConnectionLimits &l)
{
    const int shortest = std::min({l.idleTimeoutMs, l.firstRequestTimeoutMs, l.requestTimeoutMs,
                                   l.keepAliveTimeoutMs, l.lingerMs, l.heldPlaceMs});
    return qBound(10, shortest / 4, 1000);
}

// The descriptors kept for the program's own files, pipes and devices beside its connections.
constexpr long long kReservedDescriptors = 256;
constexpr int kMostConnections = 16384;
// The most connections taken from the listen queue per readiness report; more wait for the
// next turn of the event loop. A crowd arriving at once must not wait there for many turns,
// each of which serves every kept connection first.
constexpr int kAcceptBatch = 512;
// Below this many connections at their most, the memory is not worth handing back.
constexpr int kCrowd = 64;

long long openFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    return limit.rlim_cur == RLIM_INFINITY ? LLONG_MAX : static_cast<long long>(limit.rlim_cur);
}

// Why a connection is open, in the order in which connections make room when the cap is full.
enum class Standing {
    Closing,       // its last answer is out; it only drains the client's bytes
    HoldingPlace,  // its request has been unfinished for a while: a trickler, or a silent client
    Idle,          // kept open between requests by a client that is not a viewer
    Arriving,      // just accepted, or its request is arriving now
    Viewer,        // an admitted viewer between two pictures
    Answering,     // being answered or sent to: never closed to make room
};

struct RoomKey {
    Standing standing = Standing::Answering;
    int addressConnections = 0;
    qint64 waitedMs = 0;

    // Which of two connections makes room first: the lower standing; then the one whose
    // address holds more connections, so that one client with many places pays for them
    // before a client with one; then the one that has waited longest.
    bool goesBefore(const RoomKey &o) const
    {
        if (standing != o.standing)
            return standing < o.standing;
        if (addressConnections != o.addressConnections)
            return addressConnections > o.addressConnections;
        return waitedMs > o.waitedMs;
    }
};

RoomKey roomKey(const HttpConnection &c, qint64 nowMs, int heldPlaceMs, int addressConnections)
{
    RoomKey key;
    key.addressConnections = addressConnections;
    if (c.isLingering()) {
        key.standing = Standing::Closing;
        key.waitedMs = nowMs - c.lingerStartMs();
    } else if (c.isAnswering()) {
        key.standing = Standing::Answering;
    } else if (c.requestStartMs() > 0 || c.requestsDone() == 0) {
        // A connection that has sent nothing yet has been waiting for its request since it came.
        key.waitedMs = nowMs - (c.requestStartMs() > 0 ? c.requestStartMs() : c.acceptedMs());
        key.standing = key.waitedMs >= heldPlaceMs ? Standing::HoldingPlace : Standing::Arriving;
    } else {
        key.waitedMs = nowMs - c.lastActivityMs();
        key.standing = c.isAdmitted() ? Standing::Viewer : Standing::Idle;
    }
    return key;
}

// Whether a connection may be closed to make room for a new one: it is closing anyway, its
// request has been unfinished for a while, or it has been kept open idle for a while.
bool isStale(const RoomKey &key, const ConnectionLimits &limits)
{
    switch (key.standing) {
    case Standing::Closing:
    case Standing::HoldingPlace: return true;
    case Standing::Idle: return key.waitedMs >= limits.heldPlaceMs;
    case Standing::Viewer: return key.waitedMs >= limits.staleViewerMs;
    case Standing::Arriving:
    case Standing::Answering: return false;
    }
    return false;
}

} // namespace

long long raiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &raised);
    }
    return openFileLimit();
}

ConnectionLimits ConnectionLimits::sizedToOpenFiles() const
{
    ConnectionLimits sized = *this;
    const long long usable = openFileLimit() - kReservedDescriptors;
    sized.maxConnections = int(std::clamp<long long>(usable, 64, kMostConnections));
    sized.maxPerAddress = std::max(std::min(maxPerAddress, sized.maxConnections), sized.maxConnections / 4);
    return sized;
}

HttpListener::HttpListener(ConnectionEvents *events, const ConnectionLimits &limits, QObject *parent)
    : QTcpServer(parent), m_events(events), m_limits(limits)
{
    m_sweepTimer.setInterval(sweepInterval(limits));
    connect(&m_sweepTimer, &QTimer::timeout, this, &HttpListener::sweep);
    connect(&m_readiness, &ReadinessSet::batchDone, this, &HttpListener::deleteClosed);
    connect(this, &QTcpServer::acceptError, this, [this] { onAcceptError(errorString()); });
}

HttpListener::~HttpListener()
{
    closeAll();
    // Before the readiness set goes: every connection is closed and none is in a call.
    qDeleteAll(std::exchange(m_closedConnections, {}));
}

QString HttpListener::addressText(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

QString HttpListener::listenIPv4(const QString &address, quint16 port)
{
    const QHostAddress host = address.trimmed().isEmpty() ? QHostAddress(QHostAddress::AnyIPv4)
                                                          : QHostAddress(address.trimmed());
    if (host.protocol() != QAbstractSocket::IPv4Protocol)
        return Messages::text("NotAnIpv4Address", "not an IPv4 address: %1").arg(address);
    if (!listen(host, port))
        return errorString();
    return {};
}

bool HttpListener::listen(const QHostAddress &address, quint16 port)
{
    // Listening anew accepts again, unless every place is still taken.
    m_holdingBack = false;
    m_paused = false;
    if (!QTcpServer::listen(address, port)) {
        updateAccepting();
        return false;
    }
    // Qt 6.4 listens with a queue of 50 whatever it is told; listening again on the socket
    // sets the system's maximum.
    const int fd = int(socketDescriptor());
    ::listen(fd, SOMAXCONN);
    // Qt binds and listens; the accepting is this listener's own, and Qt's only if the
    // readiness set cannot watch the socket.
    if (m_readiness.watch(kListeningKey, fd, this, false, false)) {
        QTcpServer::pauseAccepting();
        m_listenFd = fd;
    }
    if (connectionCount() >= m_limits.maxConnections)
        holdBack();
    updateAccepting();
    return true;
}

void HttpListener::stopListening()
{
    if (m_listenFd >= 0)
        m_readiness.forget(kListeningKey, true);
    m_listenFd = -1;
    QTcpServer::close();
}

void HttpListener::pauseAccepting()
{
    m_paused = true;
    updateAccepting();
}

void HttpListener::resumeAccepting()
{
    if (!m_paused)
        return;
    m_paused = false;
    m_queueWaited = true;
    updateAccepting();
}

void HttpListener::updateAccepting()
{
    const bool accepting = isListening() && !m_holdingBack && !m_paused && !m_acceptErrorWait;
    if (m_listenFd >= 0)
        m_readiness.change(kListeningKey, accepting, false);
    else if (accepting)
        QTcpServer::resumeAccepting();
    else if (isListening())
        QTcpServer::pauseAccepting();
}

void HttpListener::incomingConnection(qintptr socketDescriptor)
{
    // Qt accepts only when the readiness set could not watch the listening socket.
    const int fd = int(socketDescriptor);
    sockaddr_storage peer{};
    socklen_t length = sizeof(peer);
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0) {
        ::close(fd);
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    accepted(fd, peerText(peer));
}

void HttpListener::socketReady(bool readable, bool writable)
{
    Q_UNUSED(writable);
    if (readable)
        acceptWaiting();
}

void HttpListener::acceptWaiting()
{
    // As many as the last report found waiting, or twice as many when it took all it tried:
    // a client now and then is taken without a call that only learns the queue is empty (the
    // next report tells of the next client), a burst in a few reports. After a pause the queue
    // is emptied, so that the time clients waited there is asked only while it matters.
    const int tries = m_queueWaited ? kAcceptBatch : m_acceptRun;
    int taken = 0;
    for (int i = 0; i < tries; ++i) {
        if (m_listenFd < 0 || m_holdingBack || m_paused || m_acceptErrorWait)
            return;
        // The socket comes non-blocking, and with the peer's address: no further calls.
        sockaddr_storage peer{};
        socklen_t length = sizeof(peer);
        const int fd = ::accept4(m_listenFd, reinterpret_cast<sockaddr *>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            ++taken;
            accepted(fd, peerText(peer));
            continue;
        }
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            m_queueWaited = false;
            m_acceptRun = std::max(1, taken);
            return;
        }
        if (!isConnectionsOwnError(error)) {
            onAcceptError(QString::fromLocal8Bit(std::strerror(error)));
            return;
        }
    }
    if (taken == tries)
        m_acceptRun = std::min(kAcceptBatch, 2 * tries);
}

HttpConnection *HttpListener::connection(ConnectionId id) const
{
    // One request asks about its connection several times in a row; the last one found is
    // kept so that those questions cost no map walk.
    if (m_lastConnection && m_lastId == id)
        return m_lastConnection;
    HttpConnection *c = m_byId.value(id);
    if (c) {
        m_lastId = id;
        m_lastConnection = c;
    }
    return c;
}

bool HttpListener::isConnected(ConnectionId id) const
{
    HttpConnection *c = connection(id);
    return c && c->isConnected();
}

QString HttpListener::address(ConnectionId id) const
{
    HttpConnection *c = connection(id);
    return c ? c->address() : QString();
}

qint64 HttpListener::pendingOutputBytes(ConnectionId id) const
{
    HttpConnection *c = connection(id);
    return c ? c->pendingOutputBytes() : 0;
}

bool HttpListener::isAdmitted(ConnectionId id) const
{
    HttpConnection *c = connection(id);
    return c && c->isAdmitted();
}

void HttpListener::setAdmitted(ConnectionId id)
{
    if (HttpConnection *c = connection(id))
        c->setAdmitted();
}

bool HttpListener::send(ConnectionId id, const QByteArray &answer)
{
    HttpConnection *c = connection(id);
    if (!c || !c->send(answer))
        return false;
    if (m_totalPending > m_limits.maxTotalPendingOutputBytes)
        enforceOutputBound();
    return true;
}

void HttpListener::close(ConnectionId id)
{
    if (HttpConnection *c = connection(id))
        c->close();
}

void HttpListener::finish(ConnectionId id, const QByteArray &lastAnswer)
{
    if (HttpConnection *c = connection(id))
        c->finishWith(lastAnswer);
}

void HttpListener::closeAll()
{
    for (ConnectionId id : m_connections.keys())
        close(id);
}

bool HttpListener::overAddressCap(const QString &address)
{
    if (m_perAddress.value(address) < m_limits.maxPerAddress) {
        m_capLogged.remove(address);
        return false;
    }
    logTooMany(m_capLogged, address);
    return true;
}

void HttpListener::logTooMany(QSet<QString> &logged, const QString &address)
{
    // One line per burst, not one per refused connection.
    if (logged.contains(address))
        return;
    logged.insert(address);
    LogStatus(Messages::text("TooManyConnections", "Too many connections from %1").arg(address));
}

void HttpListener::accepted(int fd, const QString &address)
{
    // Refusing costs nothing but the descriptor; nothing here may yield.
    if (address.isEmpty() || !m_events->admitConnection(address) || overAddressCap(address)) {
        ::close(fd);
        return;
    }
    // An address seen holding places with requests it leaves unfinished gets no more while
    // the places are nearly all taken: its connections would only queue ahead of, and crowd
    // out, other clients.
    if (nearlyFull() && isMarked(address)) {
        logTooMany(m_fullLogged, address);
        ::close(fd);
        return;
    }
    if (connectionCount() >= m_limits.maxConnections) {
        // Accepted already: without a stale connection after all, it is taken over the cap,
        // and accepting stops below.
        makeRoom();
    }
    ++m_perAddress[address];
    const ConnectionId id = m_nextId++;
    auto *connection = new HttpConnection(id, fd, address, m_limits, &m_totalPending, this, &m_readiness, &m_date);
    m_connections.insert(id, connection);
    m_byId.insert(id, connection);
    m_peakConnections = std::max(m_peakConnections, connectionCount());
    connect(connection, &HttpConnection::closed, this, &HttpListener::onClosed);
    // A client that waited in the listen queue has waited since its last bytes came (or since
    // it connected): a request left unfinished there holds its place from then on. Asked only
    // while the queue may have waited, after a pause: taken at once, a client has not.
    if (m_queueWaited) {
        tcp_info info{};
        socklen_t infoLength = sizeof(info);
        int waitingBytes = 0;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &infoLength) == 0
            && ::ioctl(fd, FIONREAD, &waitingBytes) == 0)
            connection->setArrival(monotonicMs() - qint64(info.tcpi_last_data_recv), waitingBytes > 0);
    }
    connection->start(m_events);
    // The deadlines are checked only while there are connections: an idle server sleeps.
    if (!m_sweepTimer.isActive())
        m_sweepTimer.start();
    if (connectionCount() >= m_limits.maxConnections && m_staleNext >= m_stale.size())
        holdBack();
}

bool HttpListener::makeRoom()
{
    // The stale connections the last check found, in their order; each is asked again, since
    // it may have become busy meanwhile.
    const qint64 now = monotonicMs();
    while (m_staleNext < m_stale.size()) {
        HttpConnection *c = m_byId.value(m_stale[m_staleNext++]);
        if (!c || c->isClosed()) {
            if (connectionCount() < m_limits.maxConnections)
                return true;
            continue;
        }
        if (!isStale(roomKey(*c, now, m_limits.heldPlaceMs, m_perAddress.value(c->address())), m_limits))
            continue;
        c->close();
        return true;
    }
    return connectionCount() < m_limits.maxConnections;
}

void HttpListener::holdBack()
{
    // New clients wait in the listen queue: the listening socket is not watched.
    if (m_holdingBack)
        return;
    m_holdingBack = true;
    updateAccepting();
}

void HttpListener::acceptAgain()
{
    if (!m_holdingBack)
        return;
    m_holdingBack = false;
    m_queueWaited = true;
    updateAccepting();
}

void HttpListener::releaseAddress(const QString &address)
{
    auto it = m_perAddress.find(address);
    if (it != m_perAddress.end() && --it.value() <= 0)
        m_perAddress.erase(it);
}

void HttpListener::onClosed(ConnectionId id)
{
    HttpConnection *c = m_connections.take(id);
    m_byId.remove(id);
    if (m_lastId == id)
        m_lastConnection = nullptr;
    if (!c)
        return;
    releaseAddress(c->address());
    if (c->droppedOutputBytes() >= 1024 * 1024)
        giveMemoryBack();
    // Deleted after the batch of readiness reports under way, or else from the event loop:
    // the connection may be the very caller of this, or be in a call further up.
    m_closedConnections.append(c);
    if (!m_readiness.isReporting() && !m_deleteScheduled) {
        m_deleteScheduled = true;
        QMetaObject::invokeMethod(this, &HttpListener::deleteClosed, Qt::QueuedConnection);
    }
    afterClose();
}

void HttpListener::deleteClosed()
{
    m_deleteScheduled = false;
    if (m_closedConnections.isEmpty())
        return;
    QList<HttpConnection *> busy;
    for (HttpConnection *c : std::exchange(m_closedConnections, {})) {
        if (c->isBusy())
            busy.append(c);
        else
            delete c;
    }
    m_closedConnections = std::move(busy);
}

void HttpListener::afterClose()
{
    const int count = connectionCount();
    if (m_holdingBack && count < m_limits.maxConnections)
        acceptAgain();
    // A crowd that has gone leaves its memory with the allocator: it goes back to the system
    // once the connections are gone, or down to a quarter of what they were.
    if (m_peakConnections >= kCrowd && (count == 0 || count <= m_peakConnections / 4)) {
        m_peakConnections = count;
        giveMemoryBack();
    }
    if (count == 0)
        m_sweepTimer.stop();
}

void HttpListener::sweep()
{
    deleteClosed();
    const qint64 now = monotonicMs();
    QList<ConnectionId> close;
    QList<ConnectionId> timedOut;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        const HttpConnection *c = it.value();
        if (c->isClosed())
            continue;
        if (c->isLingering()) {
            if (now - c->lingerStartMs() >= m_limits.lingerMs)
                close << it.key();
        } else if (c->requestStartMs() > 0 && now - c->requestStartMs() >= m_limits.requestTimeoutMs) {
            timedOut << it.key();
        } else if (c->requestsDone() == 0 && now - c->acceptedMs() >= m_limits.firstRequestTimeoutMs) {
            // Connected but never asked anything complete: a port scan or a held place.
            if (c->requestStartMs() > 0)
                timedOut << it.key();
            else
                close << it.key();
        } else if (c->isIdle() && now - c->lastActivityMs() >= m_limits.keepAliveTimeoutMs) {
            close << it.key();
        } else if (now - c->lastActivityMs() >= m_limits.idleTimeoutMs) {
            // Nothing moved either way: a reader that stopped reading, or a stuck client.
            close << it.key();
        }
    }
    for (ConnectionId id : std::as_const(close))
        this->close(id);
    for (ConnectionId id : std::as_const(timedOut))
        finish(id, HttpAnswers::requestTimeoutAnswer());
    // The stale connections are looked for from three quarters full on, so that a crowd
    // filling the last places finds them already known.
    if (nearlyFull()) {
        noteStale(now);
    } else if (!m_stale.isEmpty()) {
        m_stale.clear();
        m_staleNext = 0;
        m_fullLogged.clear();
    }
    for (auto it = m_marked.begin(); it != m_marked.end();) {
        if (now - it.value() >= markMs())
            it = m_marked.erase(it);
        else
            ++it;
    }
}

bool HttpListener::nearlyFull() const
{
    return connectionCount() >= m_limits.maxConnections - m_limits.maxConnections / 4;
}

int HttpListener::markMs() const
{
    return 10 * m_limits.heldPlaceMs;
}

bool HttpListener::isMarked(const QString &address) const
{
    const auto it = m_marked.constFind(address);
    return it != m_marked.cend() && monotonicMs() - it.value() < markMs();
}

void HttpListener::noteStale(qint64 now)
{
    struct Candidate {
        RoomKey key;
        ConnectionId id;
    };
    QList<Candidate> stale;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        const HttpConnection *c = it.value();
        if (c->isClosed())
            continue;
        const RoomKey key = roomKey(*c, now, m_limits.heldPlaceMs, m_perAddress.value(c->address()));
        if (!isStale(key, m_limits))
            continue;
        stale.append({key, it.key()});
        // An address seen holding a place with a request it leaves unfinished stays marked
        // for a while after.
        if (key.standing == Standing::HoldingPlace && c->requestStartMs() > 0)
            m_marked.insert(c->address(), now);
    }
    // A client that holds places with requests it never finishes goes before one kept open
    // idle, and so on; the address holding most places first, then the one waiting longest.
    std::sort(stale.begin(), stale.end(),
              [](const Candidate &a, const Candidate &b) { return a.key.goesBefore(b.key); });
    m_stale.clear();
    m_staleNext = 0;
    for (const Candidate &c : std::as_const(stale))
        m_stale.append(c.id);
    if (!m_stale.isEmpty())
        acceptAgain();
}

void HttpListener::enforceOutputBound()
{
    // The readers that have taken nothing for the longest go first, until the rest fits.
    QList<HttpConnection *> waiting;
    for (HttpConnection *c : std::as_const(m_connections)) {
        if (!c->isClosed() && c->pendingOutputBytes() > 0)
            waiting << c;
    }
    std::sort(waiting.begin(), waiting.end(), [](const HttpConnection *a, const HttpConnection *b) {
        if (a->lastWriteMs() != b->lastWriteMs())
            return a->lastWriteMs() < b->lastWriteMs();
        return a->pendingOutputBytes() > b->pendingOutputBytes();
    });
    int dropped = 0;
    for (HttpConnection *c : std::as_const(waiting)) {
        if (m_totalPending <= m_limits.maxTotalPendingOutputBytes)
            break;
        c->close();
        ++dropped;
    }
    if (dropped > 0) {
        LogStatus(Messages::text("SlowReadersDropped", "Output for slow readers over %1 MB: %2 connection(s) dropped")
                      .arg(m_limits.maxTotalPendingOutputBytes / (1024 * 1024))
                      .arg(dropped));
        giveMemoryBack();
    }
}

void HttpListener::giveMemoryBack()
{
    // The dropped output is freed when the connections are deleted, from the event loop; the
    // allocator is then asked to hand its free pages back to the system.
    if (m_trimScheduled)
        return;
    m_trimScheduled = true;
    QTimer::singleShot(100, this, [this] {
        m_trimScheduled = false;
        if (m_connections.isEmpty()) {
            m_byId.squeeze();
            m_perAddress.squeeze();
            m_capLogged.squeeze();
            m_fullLogged.squeeze();
            m_stale = QList<ConnectionId>();
            m_staleNext = 0;
            m_marked.squeeze();
        }
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
}

void HttpListener::onAcceptError(const QString &error)
{
    // Out of descriptors, most likely: wait a little instead of failing on every event.
    LogStatus(Messages::text("CannotAccept", "Cannot accept connection: %1").arg(error));
    m_acceptErrorWait = true;
    updateAccepting();
    QTimer::singleShot(200, this, [this] {
        m_acceptErrorWait = false;
        m_queueWaited = true;
        updateAccepting();
    });
}
