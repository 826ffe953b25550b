#pragma once
// The listening socket and the connections it accepted, and nothing else. It accepts on its own
// (accept4 gives the socket non-blocking with the peer's address in one call) and watches the
// listening socket and every connection through one ReadinessSet; closed connections are
// deleted after each batch of readiness reports. It caps the number of
// connections overall and per address. When every place is taken, only a connection that has
// gone stale makes room for a new one: one that is closing, one whose request has stayed
// unfinished for a while (a trickler, or a client that said nothing), one kept open idle for a
// while. Without such a connection it stops accepting until a place frees, and new clients wait
// in the system's listen queue instead of being turned away. An address seen holding places
// with unfinished requests while the places were nearly all taken gets no more of them for a
// while, so that its connections cannot queue ahead of, and crowd out, other clients. A
// request's time counts from when its bytes came, in the listen queue too (the system tells
// it at the accept, asked whenever accepting resumes after a pause, until the queue is
// empty). The stale connections are found by the regular check of the deadlines,
// never by a walk over all connections per new one.
//
// It gives every connection its deadlines (a first request, each request, the wait between
// requests, a stalled reader), bounds the output waiting for slow readers over all connections
// together, hands the memory of a large crowd back to the system once it has gone, and reports
// every event to the answer logic by connection id. Addresses read "a.b.c.d".

#include "server/ConnectionEvents.h"
#include "server/HttpDate.h"
#include "server/ReadinessSet.h"
#include "server/ServerSettings.h"

#include <QHash>
#include <QHostAddress>
#include <QMap>
#include <QSet>
#include <QTcpServer>
#include <QTimer>

class HttpConnection;

class HttpListener : public QTcpServer, private ReadinessSet::Client {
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
    // Listens on any address, accepting on its own (QTcpServer's listen, which it hides, would
    // leave the accepting to Qt).
    bool listen(const QHostAddress &address, quint16 port = 0);
    // Closes the listening socket; accepted connections stay until closed.
    void stopListening();
    // Takes no connection from the listen queue until resumeAccepting(): new clients wait there.
    void pauseAccepting();
    void resumeAccepting();

    QList<ConnectionId> connectionIds() const { return m_connections.keys(); }
    bool exists(ConnectionId id) const { return m_connections.contains(id); }
    bool isConnected(ConnectionId id) const;
    QString address(ConnectionId id) const;  // empty when the id names no connection
    qint64 pendingOutputBytes(ConnectionId id) const;
    // The output waiting in all connections together.
    qint64 totalPendingOutputBytes() const { return m_totalPending; }
    bool send(ConnectionId id, const QByteArray &answer);
    // The clock whose time every answer's Date line says (the system's until set).
    void setClock(const ServerClock *clock) { m_date.setClock(clock); }
    void close(ConnectionId id);
    // Sends a last answer, then closes the connection once it is out.
    void finish(ConnectionId id, const QByteArray &lastAnswer);
    void closeAll();
    int connectionCount() const { return int(m_connections.size()); }
    const ConnectionLimits &limits() const { return m_limits; }
    // Every place is taken and none is stale: new connections wait in the listen queue.
    bool isHoldingBack() const { return m_holdingBack; }

    // The answer logic's mark on a connection whose viewer it admitted.
    bool isAdmitted(ConnectionId id) const;
    void setAdmitted(ConnectionId id);

    static QString addressText(const QHostAddress &address);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void socketReady(bool readable, bool writable) override;
    void acceptWaiting();
    void accepted(int fd, const QString &address);
    void updateAccepting();
    void deleteClosed();
    HttpConnection *connection(ConnectionId id) const;
    void releaseAddress(const QString &address);
    void onClosed(ConnectionId id);
    void sweep();
    void noteStale(qint64 now);
    bool makeRoom();
    void holdBack();
    bool nearlyFull() const;
    int markMs() const;
    bool isMarked(const QString &address) const;
    void acceptAgain();
    void afterClose();
    void enforceOutputBound();
    void giveMemoryBack();
    void onAcceptError(const QString &error);
    bool overAddressCap(const QString &address);
    static void logTooMany(QSet<QString> &logged, const QString &address);

    ConnectionEvents *m_events;
    ConnectionLimits m_limits;
    ReadinessSet m_readiness;
    HttpDate m_date;
    int m_listenFd = -1;
    bool m_paused = false;         // by pauseAccepting()
    bool m_queueWaited = false;    // accepting resumed after a pause: the queue may have waited
    int m_acceptRun = 1;           // connections taken per readiness report
    // Closed connections, deleted once none of them is in a call of its own.
    QList<HttpConnection *> m_closedConnections;
    bool m_deleteScheduled = false;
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
    // While the places are nearly all taken: the stale connections the last check found, in
    // the order in which they make room; the addresses seen holding unfinished requests then.
    QList<ConnectionId> m_stale;
    qsizetype m_staleNext = 0;
    QHash<QString, qint64> m_marked;  // address -> when last seen holding an unfinished request
    QSet<QString> m_fullLogged;
    bool m_holdingBack = false;
    bool m_acceptErrorWait = false;
    int m_peakConnections = 0;  // the most open since the memory was last handed back
};
