#pragma once
// The one interface between the connection layer and the answer logic. The listener owns the
// sockets and reports what happens on them by connection id; the answer logic decides what to
// send. Ids are never reused, so an id kept across a yield either still names its connection
// or names nothing.

#include "server/ConditionalRequest.h"

#include <QByteArray>
#include <QString>

using ConnectionId = qint64;

// The `error` of connectionError when the client ended the connection in order once every
// answer was out: a normal end, not a failure.
inline QString peerClosedInOrder() { return QStringLiteral("The remote host closed the connection"); }

// What the answer logic sees of a request.
struct HttpRequest {
    QByteArray line;                            // the first line as the client sent it
    ConditionalRequest::Validators validators;  // what the client says it holds
    bool headOnly = false;                      // HEAD: the answer goes without its body
};

class ConnectionEvents {
public:
    virtual ~ConnectionEvents() = default;
    // A new connection from address; false refuses it. Must not yield: it runs inside the
    // listener's accept. Viewers are admitted later, at their first picture request.
    virtual bool admitConnection(const QString &address) = 0;
    // One complete request. The answer logic answers every request with exactly one send,
    // or closes the connection.
    virtual void handleRequest(ConnectionId id, const HttpRequest &request) = 0;
    // The client sent something that is not an HTTP request; the connection is closed after.
    virtual void badRequest(ConnectionId id, const QString &why) = 0;
    virtual void sendProgress(ConnectionId id, qint64 bytesSent, qint64 bytesRemaining) = 0;
    virtual void sendComplete(ConnectionId id) = 0;
    // The peer dropped the connection or a socket error happened; the connection is gone.
    virtual void connectionError(ConnectionId id, const QString &error) = 0;
};
