/*
 * Drives the progress window through one blocking request. request calls Form_Load, starts the
 * browser and waits in WaitUntil until BrowserFormReply is filled or the window is unloaded;
 * Form_Unload then tears the window down. A title, a completed page, a navigation error, the
 * time-out notice and Cancel each write BrowserFormReply and go through CloseRequestWindow, which
 * calls Form_Unload and so ends the wait. The setters emit a signal only when a value changes, for
 * the widget to mirror.
 */
#include "publish/WebRequestWindow.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "publish/WebRequestBrowser.h"
#include "common/Waits.h"
#include "common/Messages.h"

WebRequestWindow::WebRequestWindow(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_browser(new WebRequestBrowser(network, this))
{
    m_timer1.setTimerType(Qt::PreciseTimer);
    m_timeoutNotice.setSingleShot(true);
    connect(&m_timer1, &QTimer::timeout, this, &WebRequestWindow::Timer1_Timer);
    connect(&m_timeoutNotice, &QTimer::timeout, this, &WebRequestWindow::timeoutNoticeDone);
    connect(m_browser, &WebRequestBrowser::titleChange, this, &WebRequestWindow::brwWebBrowser_TitleChange);
    connect(m_browser, &WebRequestBrowser::documentComplete, this,
            &WebRequestWindow::brwWebBrowser_DocumentComplete);
    connect(m_browser, &WebRequestBrowser::navigateError, this, &WebRequestWindow::brwWebBrowser_NavigateError);
}

WebRequestWindow::~WebRequestWindow() = default;

QString WebRequestWindow::labelText(int index)
{
    switch (index) {
    case WaitingLabel: return QStringLiteral("Please wait while connecting to Database ....");
    case TimeoutLabel: return QStringLiteral("Timeout during connect the database !");
    case ReceivingLabel: return QStringLiteral("Receiving data from Database ....");
    case CancelledLabel: return QStringLiteral("cancled ...");
    default: return {};
    }
}

QString WebRequestWindow::captionText() { return QStringLiteral("Timeout"); }

QString WebRequestWindow::cancelButtonText() { return QStringLiteral("Cancel"); }

bool WebRequestWindow::labelVisible(int index) const
{
    // Out-of-range indexes answer false instead of reaching at.
    return index >= 0 && index < kLabelCount && m_labels.at(size_t(index));
}

QString WebRequestWindow::request(const QString &address, Caller caller)
{
    if (m_busy) {
        LogStatus(Messages::text("RequestWindowBusy", "Web request refused: the request window is still waiting for an answer."));
        return QStringLiteral("-1");
    }
    // Without an address (its host is not set) there is nothing to ask: fail at once.
    if (address.isEmpty())
        return QStringLiteral("-1");
    m_busy = true;
    const bool listing = caller == Caller::Listing;
    AppFlags &flags = app().flags;
    // For the listing caller, UiBusy is raised before the window loads, and the wait raises it
    // again at each check in case something lowered it meanwhile.
    if (listing)
        flags.UiBusy = true;
    Form_Load();
    if (listing)
        YieldOnce();
    BrowserFormReply.clear();
    const int testNumber = m_random ? m_random() : WebRequestText::randomTestNumber();
    // If the yield in Form_Load ended with the window unloaded, no load starts. The wait then ends
    // at once, and the answer is empty because the reply was cleared after Form_Load.
    if (m_loaded)
        m_browser->navigate(WebRequestText::ensureTestKey(address, testNumber));
    WaitUntil([&] {
        if (listing)
            flags.UiBusy = true;
        return !BrowserFormReply.isEmpty() || !m_loaded;
    });
    // The answer is copied before Form_Unload, which writes "-1" into an empty reply, so a wait
    // that ended with an empty reply answers empty.
    const QString answer = BrowserFormReply;
    Form_Unload();
    m_busy = false;
    return answer;
}

void WebRequestWindow::Form_Load()
{
    // A fresh window each time: the texts and the bar start from their design state.
    m_labels = {true, false, true, false};
    for (int i = 0; i < kLabelCount; ++i)
        emit labelChanged(i, m_labels.at(size_t(i)));
    app().flags.UiBusy = true;
    m_loaded = true;
    emit loadedChanged(true);
    // The bar starts full at m_timing.ticks (100 by default), and Timer1_Timer takes one off per
    // tick.
    setProgress(m_timing.ticks);
    YieldOnce();
    // The yield can run a Cancel or another unload; then the timer is not started.
    if (!m_loaded)
        return;
    setVisible(mainVisible());
    m_timer1.start(qMax(1, m_timing.tickMs));
}

void WebRequestWindow::Form_Unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    m_timer1.stop();
    m_timeoutNotice.stop();
    m_browser->stop();
    setVisible(false);
    app().flags.UiBusy = false;
    if (BrowserFormReply.isEmpty())
        BrowserFormReply = QStringLiteral("-1");
    emit loadedChanged(false);
}

void WebRequestWindow::CloseRequestWindow()
{
    m_timer1.stop();
    // The bar drops to 0 before Form_Unload hides the window.
    setProgress(0);
    app().flags.UiBusy = false;
    Form_Unload();
}

void WebRequestWindow::Timer1_Timer()
{
    // With 100 ticks of 500 ms, the bar reaches 0 after about 50 seconds. The time-out text then
    // shows for timeoutNoticeMs before "-1" is written.
    setProgress(m_progress - 1);
    // Whoever watches the bar may have ended the request meanwhile.
    if (!m_loaded)
        return;
    setVisible(mainVisible());
    // Focus is asked for on each tick while the window is shown.
    if (m_visible)
        emit focusWanted();
    if (m_progress > 0)
        return;
    m_timer1.stop();
    setLabel(TimeoutLabel, true);
    // The answer waits for the single-shot notice timer, so the time-out text stays visible for a
    // moment. A title arriving in that gap still wins, because Form_Unload stops this timer.
    m_timeoutNotice.start(qMax(0, m_timing.timeoutNoticeMs));
}

void WebRequestWindow::timeoutNoticeDone()
{
    BrowserFormReply = QStringLiteral("-1");
    CloseRequestWindow();
}

void WebRequestWindow::brwWebBrowser_TitleChange()
{
    const QString name = m_browser->locationName();
    if (!WebRequestText::passesTitleRule(name))
        return;
    BrowserFormReply = name;
    CloseRequestWindow();
}

void WebRequestWindow::brwWebBrowser_DocumentComplete()
{
    const QString name = m_browser->locationName();
    if (!WebRequestText::passesTitleRule(name)) {
        // The page is complete and nothing will change its title any more: waiting out
        // the count-down could not bring an answer.
        BrowserFormReply = QStringLiteral("-1");
        CloseRequestWindow();
        return;
    }
    // The receiving text is set just before the window closes; the widget still gets its
    // labelChanged signal.
    setLabel(ReceivingLabel, true);
    BrowserFormReply = name;
    CloseRequestWindow();
}

void WebRequestWindow::brwWebBrowser_NavigateError()
{
    BrowserFormReply = QStringLiteral("-1");
    CloseRequestWindow();
}

void WebRequestWindow::cancel()
{
    // A Cancel on an unloaded window does nothing, so a late click cannot overwrite an answer
    // already taken.
    if (!m_loaded)
        return;
    setLabel(CancelledLabel, true);
    BrowserFormReply = QStringLiteral("-1");
    CloseRequestWindow();
}

void WebRequestWindow::setVisible(bool visible)
{
    // The window can be shown only while loaded, so an unload always hides it and a later call
    // cannot show it again.
    visible = visible && m_loaded;
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged(visible);
}

void WebRequestWindow::setProgress(int value)
{
    // Progress is clamped to 0..ticks, with a negative ticks counted as 0; setting the current
    // value emits nothing.
    value = qBound(0, value, qMax(0, m_timing.ticks));
    if (value == m_progress)
        return;
    m_progress = value;
    emit progressChanged(value);
}

void WebRequestWindow::setLabel(int index, bool visible)
{
    if (index < 0 || index >= kLabelCount || m_labels.at(size_t(index)) == visible)
        return;
    m_labels[size_t(index)] = visible;
    emit labelChanged(index, visible);
}
