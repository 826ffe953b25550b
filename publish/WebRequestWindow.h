#pragma once
// The request window `frmBrowser`: a small progress window that loads one page and takes its
// title as the answer (`BrowserFormReply`), with a count-down of 100 ticks and a Cancel
// button. This class is the window's state and logic; the main window's widget only shows it
// (progress, the four texts, visibility) and forwards the Cancel click. It appears only
// while the main window is visible, but counts down and answers either way.

#include "publish/WebRequestText.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>

class QNetworkAccessManager;
class WebRequestBrowser;

class WebRequestWindow : public QObject {
    Q_OBJECT
public:
    struct Timing {
        int tickMs = 500;           // `Timer1`
        int ticks = 100;            // the bar's start value
        int timeoutNoticeMs = 1000; // how long the time-out text shows before the answer
    };
    enum LabelIndex { WaitingLabel = 0, TimeoutLabel = 1, ReceivingLabel = 2, CancelledLabel = 3 };
    static constexpr int kLabelCount = 4;
    // The listing client holds `UiBusy` through the whole wait and yields once after loading
    // the window; other callers do not.
    enum class Caller { Other, Listing };

    explicit WebRequestWindow(QNetworkAccessManager *network, QObject *parent = nullptr);
    ~WebRequestWindow() override;

    void setTiming(const Timing &timing) { m_timing = timing; }
    void setMainWindowVisible(std::function<bool()> visible) { m_mainVisible = std::move(visible); }
    void setRandomSource(WebRequestText::RandomSource source) { m_random = std::move(source); }

    // Loads the address and waits for the answer: the title, "-1" on failure, time-out or
    // cancel, empty when `StopRequested` ended the wait. A request while another one waits
    // answers "-1" at once.
    QString request(const QString &address, Caller caller = Caller::Other);

    QString BrowserFormReply;

    bool isBusy() const { return m_busy; }
    bool isLoaded() const { return m_loaded; }
    bool isVisible() const { return m_visible; }
    int progress() const { return m_progress; }
    bool labelVisible(int index) const;
    static QString labelText(int index);
    static QString captionText();      // "Timeout", beside the bar
    static QString cancelButtonText(); // "Cancel"

public slots:
    // `asFlatCommand1_Click`, the Cancel button.
    void cancel();

signals:
    void loadedChanged(bool loaded); // the widget centres itself on the main window when loaded
    void visibleChanged(bool visible);
    void progressChanged(int value);
    void labelChanged(int index, bool visible);
    void focusWanted();

private:
    void Form_Load();
    void Form_Unload();
    void CloseRequestWindow();
    void Timer1_Timer();
    void timeoutNoticeDone();
    void brwWebBrowser_TitleChange();
    void brwWebBrowser_DocumentComplete();
    void brwWebBrowser_NavigateError();

    void setVisible(bool visible);
    void setProgress(int value);
    void setLabel(int index, bool visible);
    bool mainVisible() const { return m_mainVisible && m_mainVisible(); }

    WebRequestBrowser *m_browser;
    QTimer m_timer1;
    QTimer m_timeoutNotice;
    Timing m_timing;
    std::function<bool()> m_mainVisible;
    WebRequestText::RandomSource m_random;
    bool m_busy = false;
    bool m_loaded = false;
    bool m_visible = false;
    int m_progress = 0;
    std::array<bool, kLabelCount> m_labels{true, false, true, false};
};
