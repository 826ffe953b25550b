#pragma once
// The program's two web-request mechanisms behind the interface the network utilities use:
// the request window (`frmBrowser`, reply `BrowserFormReply`) and the main window's hidden
// browser (`WebBrowser1`, reply `WebReply`). One network access manager serves both, on the
// one event loop; it has no cache.

#include "common/NetworkRequests.h"

#include <QObject>
#include <functional>

class QNetworkAccessManager;
class WebRequestWindow;
class WebRequestHidden;

class WebRequests : public QObject, public NetworkRequests {
    Q_OBJECT
public:
    explicit WebRequests(QObject *parent = nullptr);
    ~WebRequests() override;

    QString requestWindow(const QString &address) override;
    QString hiddenRequest(const QString &address, int countdownTicks,
                          const QString &dummyAddress = {}) override;

    // The main window tells whether it is visible; the request window shows only then.
    void setMainWindowVisible(std::function<bool()> visible);

    WebRequestWindow &window() { return *m_window; }
    WebRequestHidden &hidden() { return *m_hidden; }
    QNetworkAccessManager &network() { return *m_network; }

private:
    QNetworkAccessManager *m_network;
    WebRequestWindow *m_window;
    WebRequestHidden *m_hidden;
};
