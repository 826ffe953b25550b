/*
 * Runs a blocking request through a hidden WebRequestBrowser. request starts the load and the
 * count-down timer, then waits in WaitUntil until WebReply is filled or the browser's name is no
 * longer an address. While the wait runs, the browser's signal handlers and Timer3_Timer write
 * WebReply. A "-1" already set is kept when a titled page completes, but a title change still
 * overwrites it. m_busy refuses a second request during the wait, and abandon ends it with "-1".
 */
#include "publish/WebRequestHidden.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "publish/WebRequestBrowser.h"
#include "common/Waits.h"
#include "common/Messages.h"

WebRequestHidden::WebRequestHidden(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_browser(new WebRequestBrowser(network, this))
{
    m_timer3.setTimerType(Qt::PreciseTimer);
    connect(&m_timer3, &QTimer::timeout, this, &WebRequestHidden::Timer3_Timer);
    connect(m_browser, &WebRequestBrowser::titleChange, this, &WebRequestHidden::WebBrowser1_TitleChange);
    connect(m_browser, &WebRequestBrowser::documentComplete, this,
            &WebRequestHidden::WebBrowser1_DocumentComplete);
    connect(m_browser, &WebRequestBrowser::navigateError, this, &WebRequestHidden::WebBrowser1_NavigateError);
}

WebRequestHidden::~WebRequestHidden() = default;

bool WebRequestHidden::looksLikeServerError(const QString &name)
{
    // The first six characters are compared case-insensitively, so "Server Error" and "SERVER
    // busy" both count; a name shorter than six characters never matches.
    return name.left(6).toLower() == u"server";
}

QString WebRequestHidden::request(const QString &address, int countdownTicks, const QString &dummyAddress)
{
    if (m_busy) {
        LogStatus(Messages::text("HiddenBrowserBusy", "Web request refused: the hidden browser is still waiting for an answer."));
        return QStringLiteral("-1");
    }
    // Without an address (its host is not set) there is nothing to ask: fail at once.
    if (address.isEmpty())
        return QStringLiteral("-1");
    m_busy = true;
    m_dummyAddress = dummyAddress;
    WebReplyCountdown = countdownTicks;
    // qMax keeps a zero or negative tickMs from starting a timer that fires on every event loop
    // pass.
    m_timer3.start(qMax(1, m_timing.tickMs));
    AppFlags &flags = app().flags;
    flags.UiBusy = true;
    WebReply.clear();
    const int testNumber = m_random ? m_random() : WebRequestText::randomTestNumber();
    m_browser->navigate(WebRequestText::ensureTestKey(address, testNumber));

    // The browser shows the address until the page has a title; a name that is no longer an
    // address ends the wait even without a reply.
    QString shown = address;
    WaitUntil([&] {
        const QString name = m_browser->locationName();
        // A location name of "dummy" is ignored, so shown keeps the last other name seen.
        if (name != u"dummy")
            shown = name;
        // While loading, the name is the "http..." address and the loop goes on. Once a title such
        // as "Welcome" shows, the wait ends even if no handler has written WebReply.
        return !WebReply.isEmpty() || !(shown.startsWith(u"http") || shown.startsWith(u"HTTP"));
    });
    m_timer3.stop();
    // A server-error title that arrived without a written reply becomes "-1".
    if (WebReply.isEmpty() && looksLikeServerError(m_browser->locationName()))
        WebReply = QStringLiteral("-1");
    // The stop bumps the browser's generation, so an error still queued from this load is not
    // delivered after the request returns.
    m_browser->stop();
    YieldOnce();
    flags.UiBusy = false;
    m_busy = false;
    return WebReply;
}

void WebRequestHidden::abandon()
{
    if (!m_busy)
        return;
    // With the browser and timer stopped, nothing from this load writes WebReply again, and the
    // waiting loop sees "-1" at its next check.
    m_browser->stop();
    m_timer3.stop();
    if (WebReply.isEmpty())
        WebReply = QStringLiteral("-1");
}

void WebRequestHidden::Timer3_Timer()
{
    // Each tick counts down once. With the default 500 ms tick, a count-down of 20 ends the wait
    // with "-1" after about 10 seconds.
    --WebReplyCountdown;
    if (WebReplyCountdown > 0)
        return;
    m_timer3.stop();
    WebReply = QStringLiteral("-1");
}

void WebRequestHidden::WebBrowser1_TitleChange()
{
    const QString name = m_browser->locationName();
    if (WebRequestText::passesTitleRule(name))
        WebReply = name;
}

void WebRequestHidden::WebBrowser1_DocumentComplete()
{
    const QString name = m_browser->locationName();
    // A dummy page matches by address prefix, so a page without a title, whose name is still its
    // address, can answer with that address.
    const bool dummy = !m_dummyAddress.isEmpty() && name.startsWith(m_dummyAddress);
    if (WebRequestText::passesTitleRule(name) || dummy) {
        // A "-1" already written by the timer or an error is kept rather than replaced by this
        // page's name.
        if (WebReply == u"-1")
            return;
        WebReply = looksLikeServerError(name) ? QStringLiteral("-1") : name;
    }
    // The page is complete and nothing will change its title any more: waiting out the
    // count-down could not bring an answer.
    if (WebReply.isEmpty())
        WebReply = QStringLiteral("-1");
}

void WebRequestHidden::WebBrowser1_NavigateError(int httpStatus)
{
    const QString status = QString::number(httpStatus);
    // Only statuses beginning with 4 become the answer: 404 gives "404", while 0 (no answer) and
    // 500 give "-1".
    WebReply = status.startsWith(u'4') ? status : QStringLiteral("-1");
}
