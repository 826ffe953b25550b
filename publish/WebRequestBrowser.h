#pragma once
// The hidden browser of a web request: it loads one page at a time and reports like a browser
// control does, so that the request logic keeps its handlers. `locationName` is the address
// while the page loads and the page's title once it has one. Loads always go to the network
// and nothing is kept in a cache.

#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

class WebRequestBrowser : public QObject {
    Q_OBJECT
public:
    // Bodies are read up to this size; a title lives at the top of a page.
    static constexpr qint64 kMaxBodyBytes = 1024 * 1024;

    explicit WebRequestBrowser(QNetworkAccessManager *network, QObject *parent = nullptr);
    ~WebRequestBrowser() override;

    // Starts loading the address; a load in progress is dropped first. An address that is not
    // a usable http(s) address reports a navigation error at once.
    void navigate(const QString &address);
    // Drops the load in progress; no further events come from it.
    void stop();

    bool isLoading() const { return !m_reply.isNull(); }
    QString locationName() const;

signals:
    void titleChange();
    void documentComplete();
    // `httpStatus` is the HTTP status of an error answer, or 0 when no answer came.
    void navigateError(int httpStatus);

private:
    void onReadyRead(QNetworkReply *reply);
    void onFinished(QNetworkReply *reply);
    void finishLoaded(const QString &title);
    void emitErrorLater(int httpStatus);

    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QString m_address;
    QString m_title;
    quint64 m_generation = 0;
};
