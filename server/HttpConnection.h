#pragma once
// One accepted client connection: it frames the bytes the client sends into requests, hands
// each to the answer logic and writes each answer whole. Reading stops while too much output
// is waiting for a slow client, so a client that never reads holds only bounded memory and
// never delays the others.

#include "server/ConnectionEvents.h"
#include "server/RequestParser.h"
#include "server/ServerSettings.h"

#include <QObject>

class QTcpSocket;

class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(ConnectionId id, QTcpSocket *socket, const QString &address,
                   const ConnectionLimits &limits, QObject *parent = nullptr);
    ~HttpConnection() override;

    ConnectionId id() const { return m_id; }
    QString address() const { return m_address; }
    bool isConnected() const;
    bool isClosed() const { return m_closed; }
    qint64 lastActivityMs() const { return m_lastActivityMs; }
    qint64 pendingOutputBytes() const;

    // Starts delivering requests to events (called once the connection is admitted).
    void start(ConnectionEvents *events);
    // Queues the whole answer and pushes as much as the socket takes at once.
    bool send(const QByteArray &answer);
    // Closes at once; pending output is dropped.
    void close();

signals:
    void closed(ConnectionId id);

private:
    void processInput();
    bool readMore();
    void onBytesWritten(qint64 bytes);
    void onError();
    void rejectBadRequest(const QString &why);
    void touch();

    ConnectionId m_id;
    QTcpSocket *m_socket;
    QString m_address;
    ConnectionLimits m_limits;
    RequestParser::Limits m_parserLimits;
    ConnectionEvents *m_events = nullptr;
    QByteArray m_in;
    qint64 m_sentSinceIdle = 0;
    qint64 m_lastActivityMs = 0;
    bool m_processing = false;
    bool m_closed = false;
    bool m_finishing = false;  // answered a bad request; closes once the answer is out
};
