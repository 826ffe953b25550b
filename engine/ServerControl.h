#pragma once
// Server start and stop as a whole: the play, stop and wizard buttons' logic and the wizard's
// finish. The windows call these and show what the signals say; the engine parts (listener,
// ring buffer, timers, publishing) come in through ServerControlParts, which the program's
// engine fills. A part left empty is skipped, so the control also runs without a server.
//
// Starts and stops yield to the event loop at many points; the stop button is accepted during
// a start once ServerRunning is set, and the start then ends after the fill without scripts.

#include <QObject>
#include <QString>
#include <functional>

class ExitNotices;
class ListingClient;
class MotionDetector;
class NetUtils;
class PictureServer;
class Publisher;
struct StandardScriptInputs;

struct ServerControlParts {
    PictureServer *server = nullptr;
    NetUtils *net = nullptr;
    Publisher *publisher = nullptr;
    ListingClient *listing = nullptr;
    ExitNotices *exitNotices = nullptr;  // the listing's notices sent while the program ends
    MotionDetector *motion = nullptr;   // its meter is ProgressBar(0)
    std::function<void(const QString &text)> speak;
    // Abandons a request of the hidden browser in progress.
    std::function<void()> stopHiddenBrowser;
};

class ServerControl : public QObject {
    Q_OBJECT
public:
    // What the mouse-move logic asks the window to do with the button.
    enum class HoverStep {
        None,        // the button is held down: nothing changes
        TestPixel,   // inside: capture the mouse, PixelColor ran through the callback
        ShowNormal,  // outside: release the mouse; the normal picture was signalled
    };

    explicit ServerControl(QObject *parent = nullptr) : QObject(parent) {}

    void setParts(ServerControlParts parts) { m_parts = std::move(parts); }
    const ServerControlParts &parts() const { return m_parts; }
    // The wait of a stop for a frame in progress; negative: the seconds-timer's 10 seconds.
    void setFrameWaitMs(int ms) { m_frameWaitMs = ms; }

    virtual bool StartWebcam();
    virtual bool StopWebcam();
    // Binds and opens the listener; false when it does not listen afterwards.
    bool StartListening();
    // Closes the listener and every connection and stops the timers; false on a failure.
    bool StopServer();
    // The program's end, after the stop: one wait of at most `boundMs` for the off-line page's
    // upload and the listing's off-line notice, with the seconds left in the status line; what
    // has not finished then is ended and logged. True when everything finished.
    bool finishAtExit(int boundMs = kExitWaitMs);
    static constexpr int kExitWaitMs = 20000;

    // The button handlers. `maskColor` is the mask colour under the pointer (255: outside the
    // round button), as the window's hover test last read it.
    virtual void btn_play_Click(quint32 maskColor);
    virtual void btn_stop_Click(quint32 maskColor);
    virtual void Command1_Click();
    virtual void wizardexit();

    void btn_play_MouseDown(quint32 maskColor);
    void btn_stop_MouseDown(quint32 maskColor);
    void btn_stop_MouseUp();
    // `inside`: the pointer is within the button's rectangle (see insideButton); `pixelColor`
    // is the window's PixelColor for the point, run only when inside.
    HoverStep btn_play_MouseMove(bool inside, const std::function<void()> &pixelColor = {});
    HoverStep btn_stop_MouseMove(bool inside, const std::function<void()> &pixelColor = {});
    // 0 <= x <= width and 0 <= y <= height.
    static bool insideButton(int x, int y, int width, int height);

    // The question after a start with no publishing script active; lines end in CR LF.
    static QString noScriptQuestion(const QString &languageName);

    bool playLatched() const { return m_playLatched; }
    void setPlayLatched(bool latched) { m_playLatched = latched; }
    bool stopPressed() const { return m_stopPressed; }
    // How many listeners the starts have used; each start takes the next one.
    int listenerIndex() const { return m_listenerIndex; }
    bool isListening() const;

signals:
    void trayStateChanged(int state);                  // 1 running, 0 stopped
    void playPictureChanged(const QString &fileName);  // e.g. "button_play_gedr.jpg"
    void stopPictureChanged(const QString &fileName);
    void showWizardRequested();
    void configureScriptsRequested();                  // Yes to the "no script active" question
    void logCleared();

protected:
    bool m_playLatched = false;

private:
    void runStartScripts();
    void abandonStart();
    void sendOfflineNotices();
    void askToConfigureScripts();
    bool anyScriptTicked() const;
    void reportListenError(const QString &address, const QString &error, bool addressUnavailable);
    HoverStep hover(bool held, bool inside, const std::function<void()> &pixelColor, void (ServerControl::*normal)());
    void showPlayNormal() { emit playPictureChanged(QStringLiteral("button_play.jpg")); }
    void showStopNormal() { emit stopPictureChanged(QStringLiteral("button_stop.jpg")); }
    void speak(const QString &text);
    void waitForFrameInProgress();

    ServerControlParts m_parts;
    bool m_stopPressed = false;
    int m_listenerIndex = 0;
    int m_frameWaitMs = -1;
};

// The stored values of the standard script, as start and stop hand them over.
StandardScriptInputs standardScriptInputs();
