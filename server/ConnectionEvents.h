#pragma once
// The one interface between the connection layer and the answer logic. The listener owns the
// sockets and reports what happens on them by connection id; the answer logic decides what to
// send. Ids are never reused, so an id kept across a yield either still names its connection
// or names nothing.

#include <QByteArray>
#include <QString>

using ConnectionId = qint64;

class ConnectionEvents {
public:
    virtual ~ConnectionEvents() = default;
    // A new connection from address; false refuses it. May yield to the event loop.
    virtual bool admitConnection(const QString &address) = 0;
    // One complete request; requestLine is the first line as the client sent it.
    virtual void handleRequest(ConnectionId id, const QByteArray &requestLine) = 0;
    // The client sent something that is not an HTTP request; the connection is closed after.
    virtual void badRequest(ConnectionId id, const QString &why) = 0;
    virtual void sendProgress(ConnectionId id, qint64 bytesSent, qint64 bytesRemaining) = 0;
    virtual void sendComplete(ConnectionId id) = 0;
    // The peer dropped the connection or a socket error happened; the connection is gone.
    virtual void connectionError(ConnectionId id, const QString &error) = 0;
};
