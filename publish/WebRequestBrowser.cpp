/*
 * Wraps one QNetworkReply at a time behind browser-like signals. navigate starts a GET,
 * onReadyRead collects the body up to kMaxBodyBytes, and onFinished turns the outcome into
 * navigateError, or into a title followed by documentComplete. Every stop bumps m_generation, and
 * navigate calls stop first, so a deferred error and the title hand-off can tell whether their
 * request is still the current one. Replies are compared with m_reply so that a dropped reply's
 * signals do nothing.
 */
#include "publish/WebRequestBrowser.h"

#include "publish/WebRequestText.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

WebRequestBrowser::WebRequestBrowser(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_network(network)
{
}

WebRequestBrowser::~WebRequestBrowser() { stop(); }

QString WebRequestBrowser::locationName() const
{
    return m_title.isEmpty() ? m_address : m_title;
}

void WebRequestBrowser::navigate(const QString &address)
{
    stop();
    m_address = address;
    m_title.clear();
    m_body.clear();
    // StrictMode rejects addresses with invalid characters instead of repairing them. An invalid
    // URL, one without a host, or a scheme other than http or https becomes navigateError(0) on a
    // later event loop pass.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        emitErrorLater(0);
        return;
    }
    QNetworkRequest request(url);
    // The cache attributes keep the local network cache out of both reading and saving, and the
    // two no-cache headers ask caches in between to go to the server.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("J9_Server"));
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void WebRequestBrowser::stop()
{
    ++m_generation;
    if (QNetworkReply *reply = m_reply.data()) {
        // Clearing m_reply and disconnecting before abort keeps any signal the abort raises from
        // reaching the handlers.
        m_reply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void WebRequestBrowser::emitErrorLater(int httpStatus)
{
    // Like a real load, the error arrives from the event loop, after the caller has set up
    // its wait.
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation, httpStatus] {
        if (generation == m_generation)
            emit navigateError(httpStatus);
    });
}

void WebRequestBrowser::onReadyRead(QNetworkReply *reply)
{
    if (reply != m_reply)
        return;
    const QByteArray chunk = reply->readAll();
    // room is what is left under the cap. With 1,048,000 bytes already held and a 1,000-byte
    // chunk, room is 576 and only 576 bytes are kept. Chunks beyond the cap are still read off the
    // reply and then dropped.
    const qint64 room = kMaxBodyBytes - m_body.size();
    if (room > 0)
        m_body += chunk.left(room);
}

void WebRequestBrowser::onFinished(QNetworkReply *reply)
{
    if (reply != m_reply)
        return;
    // Picks up bytes that arrived after the last readyRead. m_reply is cleared only after this
    // call, because onReadyRead ignores any reply that is not current.
    onReadyRead(reply);
    m_reply.clear();
    reply->deleteLater();
    // The status is read before error() is checked because an error answer such as 404 carries
    // both. A status below 400, or none, is reported as 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        emit navigateError(status >= 400 ? status : 0);
        return;
    }
    const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    finishLoaded(WebRequestText::extractTitle(m_body, type));
}

void WebRequestBrowser::finishLoaded(const QString &title)
{
    m_title = title;
    const quint64 generation = m_generation;
    if (!m_title.isEmpty())
        emit titleChange();
    // A handler of the title may have ended the request; then the page is gone.
    if (generation == m_generation)
        emit documentComplete();
}
