#include "server/HttpListener.h"

#include "common/EventLog.h"
#include "server/HttpConnection.h"
#include "server/ServerClock.h"

#include <QPointer>
#include <QTcpSocket>

HttpListener::HttpListener(ConnectionEvents *events, const ConnectionLimits &limits, QObject *parent)
    : QTcpServer(parent), m_events(events), m_limits(limits)
{
    m_idleTimer.setInterval(qBound(50, limits.idleTimeoutMs / 4, 5000));
    connect(&m_idleTimer, &QTimer::timeout, this, &HttpListener::sweepIdle);
    connect(this, &QTcpServer::acceptError, this, &HttpListener::onAcceptError);
    m_idleTimer.start();
}

HttpListener::~HttpListener()
{
    closeAll();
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
        return QStringLiteral("not an IPv4 address: %1").arg(address);
    if (!listen(host, port))
        return errorString();
    return {};
}

void HttpListener::stopListening()
{
    QTcpServer::close();
}

bool HttpListener::isConnected(ConnectionId id) const
{
    HttpConnection *c = m_connections.value(id);
    return c && c->isConnected();
}

QString HttpListener::address(ConnectionId id) const
{
    HttpConnection *c = m_connections.value(id);
    return c ? c->address() : QString();
}

qint64 HttpListener::pendingOutputBytes(ConnectionId id) const
{
    HttpConnection *c = m_connections.value(id);
    return c ? c->pendingOutputBytes() : 0;
}

bool HttpListener::send(ConnectionId id, const QByteArray &answer)
{
    HttpConnection *c = m_connections.value(id);
    return c && c->send(answer);
}

void HttpListener::close(ConnectionId id)
{
    if (HttpConnection *c = m_connections.value(id))
        c->close();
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
    // One line per burst, not one per refused connection.
    if (!m_capLogged.contains(address)) {
        m_capLogged.insert(address);
        LogStatus(QStringLiteral("Too many connections from %1").arg(address));
    }
    return true;
}

void HttpListener::incomingConnection(qintptr socketDescriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    const QString address = addressText(socket->peerAddress());
    if (connectionCount() >= m_limits.maxConnections || overAddressCap(address)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_pending;
    ++m_perAddress[address];
    // Admission may speak and so yield; it runs from the event loop, not inside the
    // listener's own accept loop.
    QPointer<QTcpSocket> guard(socket);
    QMetaObject::invokeMethod(this, [this, guard, address] {
        --m_pending;
        admit(guard, address);
    }, Qt::QueuedConnection);
}

void HttpListener::releaseAddress(const QString &address)
{
    auto it = m_perAddress.find(address);
    if (it != m_perAddress.end() && --it.value() <= 0)
        m_perAddress.erase(it);
}

void HttpListener::admit(QPointer<QTcpSocket> socket, const QString &address)
{
    const bool admitted = socket && isListening() && m_events->admitConnection(address);
    // The admission may have yielded: the socket or the listening state may have changed.
    if (!socket) {
        releaseAddress(address);
        return;
    }
    if (!admitted || !isListening() || socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        socket->deleteLater();
        releaseAddress(address);
        return;
    }
    const ConnectionId id = m_nextId++;
    auto *connection = new HttpConnection(id, socket.data(), address, m_limits, this);
    m_connections.insert(id, connection);
    connect(connection, &HttpConnection::closed, this, &HttpListener::onClosed);
    connection->start(m_events);
}

void HttpListener::onClosed(ConnectionId id)
{
    HttpConnection *c = m_connections.take(id);
    if (c)
        releaseAddress(c->address());
}

void HttpListener::sweepIdle()
{
    const qint64 now = monotonicMs();
    QList<ConnectionId> idle;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        if (now - it.value()->lastActivityMs() >= m_limits.idleTimeoutMs)
            idle << it.key();
    }
    for (ConnectionId id : idle)
        close(id);
}

void HttpListener::onAcceptError(QAbstractSocket::SocketError error)
{
    Q_UNUSED(error);
    // Out of descriptors, most likely: wait a little instead of failing on every event.
    LogStatus(QStringLiteral("Cannot accept connection: %1").arg(errorString()));
    pauseAccepting();
    QTimer::singleShot(200, this, [this] { resumeAccepting(); });
}
