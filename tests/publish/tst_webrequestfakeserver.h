#pragma once
// A canned HTTP server on 127.0.0.1 for the web-request tests: each path answers with a fixed
// status and body, or never answers at all. It records every request line and header block.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class WebRequestFakeServer {
public:
    struct Page {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html";
        bool neverAnswer = false;
    };

    WebRequestFakeServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }

    void setPage(const QByteArray &path, Page page) { m_pages.insert(path, page); }
    void setTitlePage(const QByteArray &path, const QByteArray &title, int status = 200)
    {
        setPage(path, {status, "<html><head><title>" + title + "</title></head><body>x</body></html>"});
    }

    int connections() const { return m_connections; }
    // Request targets as sent, e.g. "/ip.php4?test=123".
    QList<QByteArray> targets() const { return m_targets; }
    QList<QByteArray> headerBlocks() const { return m_headers; }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            socket->setParent(&m_server);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    }

    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        buffer.clear();
        const QList<QByteArray> requestLine = head.split('\n').value(0).trimmed().split(' ');
        const QByteArray target = requestLine.value(1);
        m_targets << target;
        m_headers << head;
        const QByteArray path = target.split('?').value(0);
        answer(socket, m_pages.value(path, Page{404, "<html><head><title>Not found</title></head></html>"}));
    }

    static void answer(QTcpSocket *socket, const Page &page)
    {
        if (page.neverAnswer)
            return;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(page.status) + " Status\r\n";
        reply += "Content-Type: " + page.contentType + "\r\n";
        reply += "Content-Length: " + QByteArray::number(page.body.size()) + "\r\n";
        reply += "Connection: close\r\n\r\n" + page.body;
        socket->write(reply);
        // Let the client close first: a close that races the client's own bookkeeping makes Qt
        // send the same request again, which would show up as an extra target.
        QTimer::singleShot(500, socket, [socket] { socket->disconnectFromHost(); });
    }

    QHash<QByteArray, Page> m_pages;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QByteArray> m_targets;
    QList<QByteArray> m_headers;
    int m_connections = 0;
    // Last, so that it and its sockets go first, while the records above still exist.
    QTcpServer m_server;
};
