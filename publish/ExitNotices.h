#pragma once
// Listing requests sent while the program ends. The request window cannot carry them: its wait
// ends at once on StopRequested and drops the request, which then never reaches a service that
// needs a new connection for it. Here each request loads on its own, over a new connection
// when the old one is gone, and the end's one bounded wait (ExitWait) lasts until it is
// answered. A request that fails, or is still open when the wait ends, is logged by its
// operation's name; the address holds the password and is never logged.

#include <QList>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class WebRequestBrowser;

class ExitNotices : public QObject {
    Q_OBJECT
public:
    explicit ExitNotices(QNetworkAccessManager *network, QObject *parent = nullptr);
    ~ExitNotices() override;

    // Starts the request; `what` names it in the log ("offline").
    void send(const QString &address, const QString &what);
    bool isIdle() const { return m_pending.isEmpty(); }
    // Drops what is still open and logs each as not sent.
    void cut();

signals:
    void answered(const QString &what, bool ok);

private:
    struct Pending {
        WebRequestBrowser *browser;
        QString what;
    };
    void finish(WebRequestBrowser *browser, bool ok);

    QNetworkAccessManager *m_network;
    QList<Pending> m_pending;
};
