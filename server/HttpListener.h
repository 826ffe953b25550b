#pragma once
// The listening socket and the connections it accepted, and nothing else. It caps the number of
// connections overall and per address; when the cap is full, a connection that holds a place
// without finishing its request makes room for a new one before any other does. It gives every connection its deadlines (a first request, each request,
// the wait between requests, a stalled reader), bounds the output waiting for slow readers over
// all connections together, and reports every event to the answer logic by connection id.
// Addresses read "a.b.c.d".

#include "server/ConnectionEvents.h"
#include "server/ServerSettings.h"

#include <QHash>
#include <QHostAddress>
#include <QMap>
#include <QSet>
#include <QTcpServer>
#include <QTimer>

class HttpConnection;

class HttpListener : public QTcpServer {
    Q_OBJECT
public:
    explicit HttpListener(ConnectionEvents *events, const ConnectionLimits &limits = {},
                          QObject *parent = nullptr);
    ~HttpListener() override;

    // Listens on an IPv4 address given as text ("a.b.c.d"; empty: every IPv4 address), so
    // that peers read as "a.b.c.d". Returns the error text, empty on success. The queue of
    // connections waiting to be accepted is the system's longest (SOMAXCONN), so that a burst
    // waits there instead of being dropped and tried again a second later.
    QString listenIPv4(const QString &address, quint16 port);
    // Closes the listening socket; accepted connections stay until closed.
    void stopListening();

    QList<ConnectionId> connectionIds() const { return m_connections.keys(); }
    bool exists(ConnectionId id) const { return m_connections.contains(id); }
    bool isConnected(ConnectionId id) const;
    QString address(ConnectionId id) const;  // empty when the id names no connection
    qint64 pendingOutputBytes(ConnectionId id) const;
    // The output waiting in all connections together.
    qint64 totalPendingOutputBytes() const { return m_totalPending; }
    bool send(ConnectionId id, const QByteArray &answer);
    void close(ConnectionId id);
    // Sends a last answer, then closes the connection once it is out.
    void finish(ConnectionId id, const QByteArray &lastAnswer);
    void closeAll();
    int connectionCount() const { return int(m_connections.size()); }
    const ConnectionLimits &limits() const { return m_limits; }

    // The answer logic's mark on a connection whose viewer it admitted.
    bool isAdmitted(ConnectionId id) const;
    void setAdmitted(ConnectionId id);

    static QString addressText(const QHostAddress &address);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    HttpConnection *connection(ConnectionId id) const;
    void releaseAddress(const QString &address);
    void onClosed(ConnectionId id);
    void sweep();
    bool makeRoom();
    void enforceOutputBound();
    void giveMemoryBack();
    void onAcceptError(QAbstractSocket::SocketError error);
    bool overAddressCap(const QString &address);

    ConnectionEvents *m_events;
    ConnectionLimits m_limits;
    QMap<ConnectionId, HttpConnection *> m_connections;  // in the order they came
    // The same connections by id, for the lookups every request makes several of.
    QHash<ConnectionId, HttpConnection *> m_byId;
    mutable ConnectionId m_lastId = 0;
    mutable HttpConnection *m_lastConnection = nullptr;
    QHash<QString, int> m_perAddress;
    QSet<QString> m_capLogged;
    qint64 m_totalPending = 0;
    ConnectionId m_nextId = 1;
    QTimer m_sweepTimer;
    bool m_trimScheduled = false;
};
