#pragma once
// The main window's hidden browser `WebBrowser1` with its count-down `Timer3`: a request with
// no window of its own. Its answer `WebReply` is the page's title, an HTTP status beginning
// with "4" (the server was reached), the address of a dummy page without a title, or "-1".

#include "publish/WebRequestText.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class WebRequestBrowser;

class WebRequestHidden : public QObject {
    Q_OBJECT
public:
    struct Timing {
        int tickMs = 500; // `Timer3`
    };

    explicit WebRequestHidden(QNetworkAccessManager *network, QObject *parent = nullptr);
    ~WebRequestHidden() override;

    void setTiming(const Timing &timing) { m_timing = timing; }
    void setRandomSource(WebRequestText::RandomSource source) { m_random = std::move(source); }

    // Loads the address and waits at most `countdownTicks` ticks for the answer. A page
    // whose address begins with `dummyAddress` answers with its address when it has no title.
    // A request while another one waits answers "-1" at once.
    QString request(const QString &address, int countdownTicks, const QString &dummyAddress = {});

    QString WebReply;
    int WebReplyCountdown = 0;

    bool isBusy() const { return m_busy; }

private:
    void Timer3_Timer();
    void WebBrowser1_TitleChange();
    void WebBrowser1_DocumentComplete();
    void WebBrowser1_NavigateError(int httpStatus);
    static bool looksLikeServerError(const QString &name);

    WebRequestBrowser *m_browser;
    QTimer m_timer3;
    Timing m_timing;
    WebRequestText::RandomSource m_random;
    QString m_dummyAddress;
    bool m_busy = false;
};
