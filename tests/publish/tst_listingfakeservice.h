#pragma once
// A stand-in for the listing service on 127.0.0.1: it answers "/j9/what.php4" requests the way
// the service does, with an HTTP/1.0 page whose title is the answer, and records each request's
// query. Answers are given per operation ("login", "get", ...): queued ones first, then the
// operation's standing answer. It can also answer with a server error, with a page without a
// title, or not at all.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

class ListingFakeService {
public:
    enum class Mode { Title, ServerError, Garbage, Silent };
    struct Reply {
        Mode mode = Mode::Title;
        QByteArray title;
    };
    static Reply title(const QByteArray &text) { return {Mode::Title, text}; }
    static Reply mode(Mode m) { return {m, {}}; }

    struct Request {
        QByteArray target;                       // as sent, still encoded
        QList<QPair<QString, QString>> items;    // the query's keys and decoded values, in order
        QString value(const QString &key) const
        {
            for (const auto &kv : items) {
                if (kv.first == key)
                    return kv.second;
            }
            return {};
        }
        QStringList keys() const
        {
            QStringList out;
            for (const auto &kv : items)
                out << kv.first;
            return out;
        }
    };

    ListingFakeService()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    // The operation's answer from now on.
    void answer(const QString &what, Reply reply) { m_standing.insert(what, reply); }
    // One answer, used before the standing one.
    void queue(const QString &what, Reply reply) { m_queued[what].append(reply); }

    QList<Request> requests() const { return m_requests; }
    // The operations in the order they arrived.
    QStringList whats() const
    {
        QStringList out;
        for (const Request &r : m_requests)
            out << r.value(QStringLiteral("what"));
        return out;
    }
    Request last() const { return m_requests.isEmpty() ? Request{} : m_requests.last(); }
    void clear() { m_requests.clear(); }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(&m_server);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray target = buffer.left(end).split('\n').value(0).trimmed().split(' ').value(1);
        m_buffers.remove(socket);
        Request request;
        request.target = target;
        const QUrlQuery query(QString::fromLatin1(target.mid(target.indexOf('?') + 1)));
        for (const auto &kv : query.queryItems(QUrl::FullyDecoded))
            request.items.append(kv);
        m_requests << request;
        if (!target.startsWith("/j9/what.php4?")) {
            send(socket, "HTTP/1.0 404 Not Found", "<html><head><title>Not found</title></head></html>");
            return;
        }
        respond(socket, next(request.value(QStringLiteral("what"))));
    }

    Reply next(const QString &what)
    {
        QList<Reply> &queued = m_queued[what];
        if (!queued.isEmpty())
            return queued.takeFirst();
        return m_standing.value(what, mode(Mode::ServerError));
    }

    static void respond(QTcpSocket *socket, const Reply &reply)
    {
        switch (reply.mode) {
        case Mode::Title:
            send(socket, "HTTP/1.0 200 OK", "<html><head><title>" + reply.title + "</title></head><body></body></html>");
            break;
        case Mode::ServerError:
            send(socket, "HTTP/1.0 500 Internal Server Error", "<html><head><title>ok</title></head></html>");
            break;
        case Mode::Garbage:
            send(socket, "HTTP/1.0 200 OK", QByteArray("\x01\x02 no page here \xff\xfe", 19));
            break;
        case Mode::Silent:
            break;
        }
    }

    // The page carries its length, and the client, which speaks HTTP/1.0 here, closes the
    // connection once it has read it. Closing from this side at once could reach the client
    // before it has noted its own request as sent, and it would then send the request again.
    static void send(QTcpSocket *socket, const QByteArray &status, const QByteArray &body)
    {
        socket->write(status + "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\n\r\n" + body);
        QTimer::singleShot(2000, socket, [socket] { socket->disconnectFromHost(); });
    }

    QHash<QString, Reply> m_standing;
    QHash<QString, QList<Reply>> m_queued;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    // Last, so that it and its sockets go first, while the records above still exist.
    QTcpServer m_server;
};
