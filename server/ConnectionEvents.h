#pragma once
// The one interface between the connection layer and the answer logic. The listener owns the
// sockets and reports what happens on them by connection id; the answer logic decides what to
// send. Ids are never reused, so an id kept across a yield either still names its connection
// or names nothing.

#include <QByteArray>
#include <QString>

using ConnectionId = qint64;

// What the answer logic sees of a request.
struct HttpRequest {
    QByteArray line;          // the first line as the client sent it
    bool conditional = false; // the client holds a copy (If-Modified-Since or If-None-Match)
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
