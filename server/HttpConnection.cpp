#include "server/HttpConnection.h"

#include "server/HttpAnswers.h"
#include "server/ServerClock.h"

#include <QPointer>
#include <QTcpSocket>

HttpConnection::HttpConnection(ConnectionId id, QTcpSocket *socket, const QString &address,
                               const ConnectionLimits &limits, QObject *parent)
    : QObject(parent), m_id(id), m_socket(socket), m_address(address), m_limits(limits)
{
    m_socket->setParent(this);
    m_parserLimits.maxLineBytes = limits.maxRequestLineBytes;
    m_parserLimits.maxHeaderBytes = limits.maxHeaderBytes;
    m_parserLimits.maxBodyBytes = limits.maxBodyBytes;
    // Qt stops reading from the kernel when its buffer is full, so TCP flow control holds
    // back a client that sends faster than it is answered.
    m_socket->setReadBufferSize(qint64(limits.maxRequestLineBytes) + limits.maxHeaderBytes);
    touch();
}

HttpConnection::~HttpConnection() = default;

bool HttpConnection::isConnected() const
{
    return !m_closed && m_socket->state() == QAbstractSocket::ConnectedState;
}

qint64 HttpConnection::pendingOutputBytes() const
{
    return m_closed ? 0 : m_socket->bytesToWrite();
}

void HttpConnection::start(ConnectionEvents *events)
{
    m_events = events;
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::processInput);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpConnection::onBytesWritten);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HttpConnection::onError);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnection::close);
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        close();
        return;
    }
    processInput();
}

bool HttpConnection::send(const QByteArray &answer)
{
    if (!isConnected())
        return false;
    touch();
    if (m_socket->write(answer) != answer.size())
        return false;
    // Push now instead of waiting for the next write notification: the answer usually fits
    // the kernel's buffer and leaves within this call.
    m_socket->flush();
    return true;
}

void HttpConnection::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_socket->disconnect(this);
    m_socket->abort();
    m_in.clear();
    emit closed(m_id);
    deleteLater();
}

void HttpConnection::touch()
{
    m_lastActivityMs = monotonicMs();
}

bool HttpConnection::readMore()
{
    const qint64 room = qint64(m_parserLimits.maxLineBytes) + m_parserLimits.maxHeaderBytes
        + m_parserLimits.maxBodyBytes - m_in.size();
    if (room <= 0 || m_socket->bytesAvailable() <= 0)
        return false;
    m_in += m_socket->read(room);
    touch();
    return true;
}

void HttpConnection::processInput()
{
    // The answer logic may yield; a readyRead arriving meanwhile is picked up by this loop.
    if (m_processing || !m_events)
        return;
    m_processing = true;
    QPointer<HttpConnection> self(this);
    while (self && !m_closed && !m_finishing
           && m_socket->bytesToWrite() <= m_limits.maxPendingOutputBytes) {
        readMore();
        const RequestParser::Result r = RequestParser::parse(m_in, m_parserLimits);
        if (r.status == RequestParser::Status::Incomplete)
            break;
        if (r.status == RequestParser::Status::BadRequest) {
            rejectBadRequest(r.error);
            break;
        }
        m_in.remove(0, r.consumed);
        m_events->handleRequest(m_id, r.line);
    }
    if (self)
        m_processing = false;
}

void HttpConnection::rejectBadRequest(const QString &why)
{
    m_in.clear();
    m_finishing = true;
    m_socket->setReadBufferSize(1);
    QPointer<HttpConnection> self(this);
    m_events->badRequest(m_id, why);
    if (!self || m_closed)
        return;
    send(HttpAnswers::badRequestAnswer());
    if (self && !m_closed)
        m_socket->disconnectFromHost();
}

void HttpConnection::onBytesWritten(qint64 bytes)
{
    touch();
    m_sentSinceIdle += bytes;
    const qint64 remaining = m_socket->bytesToWrite();
    QPointer<HttpConnection> self(this);
    m_events->sendProgress(m_id, m_sentSinceIdle, remaining);
    if (!self || m_closed || remaining > 0)
        return;
    m_sentSinceIdle = 0;
    m_events->sendComplete(m_id);
    // Requests held back while output was waiting can go on now.
    if (self && !m_closed && (!m_in.isEmpty() || m_socket->bytesAvailable() > 0))
        processInput();
}

void HttpConnection::onError()
{
    if (m_closed)
        return;
    const QString error = m_socket->errorString();
    QPointer<HttpConnection> self(this);
    m_events->connectionError(m_id, error);
    if (self)
        close();
}
