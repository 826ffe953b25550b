/*
 * Starts and stops the webcam server for the play and stop buttons and the wizard, through
 * AppFlags it shares with the rest of the program (ServerRunning, ServerSwitching, ServerStarted,
 * FrameBusy). A start stops the old listener, checks the IP, marks the server running, fills the
 * picture buffer, listens, runs the start scripts and only then starts the timers. Filling and the
 * scripts can yield to the event loop, so ServerRunning is tested again after each. A stop closes
 * the listener, timers and connections, sends the off-line notices while the server still counts
 * as running, then clears ServerRunning and waits for a frame in progress. Every entry of m_parts
 * may be missing and is tested before each use.
 */
#include "engine/ServerControl.h"

#include "capture/MotionDetector.h"
#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/SettingsStore.h"
#include "common/TextHolder.h"
#include "common/Waits.h"
#include "publish/ExitNotices.h"
#include "publish/ExitWait.h"
#include "publish/ListingClient.h"
#include "publish/Publisher.h"
#include "server/HttpListener.h"
#include "server/NetUtils.h"
#include "server/PictureServer.h"
#include "common/Messages.h"

#include <QHostAddress>

namespace {

const SettingsMirror &mirror() { return settings().mirror; }

} // namespace

// Built afresh from the settings mirror on each call, always with testMode off.
StandardScriptInputs standardScriptInputs()
{
    const SettingsMirror &m = mirror();
    StandardScriptInputs in;
    in.ftpServer = m.FtpServer;
    in.ftpUser = m.FtpUser;
    in.ftpPass = m.FtpPass;
    in.remoteFolder = m.FtpPath;
    in.offlinePicture = m.StandardOffPic;
    in.pageTemplate = m.StandardHtmlFile;
    in.testMode = false;
    return in;
}

// Does nothing when no speech callback is set.
void ServerControl::speak(const QString &text)
{
    if (m_parts.speak)
        m_parts.speak(text);
}

bool ServerControl::isListening() const
{
    return m_parts.server && m_parts.server->listener().isListening();
}

// Returns true only when listening and the start scripts both left ServerRunning set.
// ServerSwitching is set on entry and cleared only after the timers run, or by abandonStart.
bool ServerControl::StartWebcam()
{
    AppFlags &flags = app().flags;
    flags.ServerSwitching = true;
    // Every start listens afresh; the listener of the start before stays closed.
    ++m_listenerIndex;
    if (m_parts.server)
        m_parts.server->listener().stopListening();
    if (m_parts.net)
        m_parts.net->CheckIP(false);
    // ServerRunning must be set before StartListening, which gives up at once when it is clear.
    flags.ServerRunning = true;
    if (m_parts.server)
        m_parts.server->capture().FillPictureBuffer();
    const bool listening = StartListening();
    // A stop during the fill has cleared ServerRunning (and ServerSwitching): the start ends
    // here, without scripts or timers.
    if (!flags.ServerRunning)
        return false;
    // A server that cannot listen (the port is taken, the address is not there) has not
    // started: no on-line page or listing for it, and play stays available for another try.
    if (m_parts.server && !listening) {
        abandonStart();
        return false;
    }
    runStartScripts();
    // The scripts yield too; a stop meanwhile must not be followed by running timers.
    if (!flags.ServerRunning)
        return false;
    if (m_parts.server) {
        m_parts.server->capture().Timer1().start();
        m_parts.server->Timer2().start();
    }
    // Until this point btn_play_Click ignores clicks, because ServerSwitching is still set.
    flags.ServerSwitching = false;
    LogStatus(QStringLiteral("Webcam started"));
    flags.ServerStarted = true;
    return true;
}

// Clears the running and switching flags and the play latch, so the play button shows its normal
// picture again and can start another try.
void ServerControl::abandonStart()
{
    AppFlags &flags = app().flags;
    flags.ServerRunning = false;
    flags.ServerSwitching = false;
    m_playLatched = false;
    showPlayNormal();
    emit trayStateChanged(0);
    LogStatus(Messages::text("NotListening", "Webcam not started: the server could not listen."));
}

// Each script runs only when its setting is exactly 1 and its part exists, in the order fast,
// listing, standard.
void ServerControl::runStartScripts()
{
    const SettingsMirror &m = mirror();
    if (m.FastActive == 1 && m_parts.publisher)
        m_parts.publisher->RunFastScript(m.FastHtmlFile, false);
    if (m.ListingActive == 1 && m_parts.listing)
        m_parts.listing->ListingNewIP(m.ListingUser, m.ListingPass);
    // With ServerRunning set the standard script uploads the on-line page.
    if (m.StandardActive == 1 && m_parts.publisher)
        m_parts.publisher->RunStandardScript(standardScriptInputs());
}

// Viewers are cleared even when the server is not running and this returns false.
bool ServerControl::StartListening()
{
    if (m_parts.server)
        m_parts.server->clearViewers();
    if (!app().flags.ServerRunning || !m_parts.server)
        return false;
    if (m_parts.net)
        m_parts.net->CheckInternet();
    const QString address = m_parts.net ? m_parts.net->ListenAddress(true) : QString();
    SettingsMirror &m = settings().mirror;
    // With the second address enabled, it is read again from the "txtip" field on every start.
    if (m.UseSecondIp == 1)
        m.SecondIp = settings().model().c(QStringLiteral("txtip")).text();
    HttpListener &listener = m_parts.server->listener();
    listener.stopListening();
    // The second address is bound only when UseSecondIp and ManualSecondIp are both 1; otherwise
    // the net part's listen address is bound, which is empty when there is no net part.
    const QString bindAddress = (m.UseSecondIp == 1 && m.ManualSecondIp == 1) ? m.SecondIp : address;
    QString error;
    // An out-of-range port such as 70000 gives an error text without any listen attempt.
    if (m.ServerPort < 0 || m.ServerPort > 65535)
        error = Messages::text("PortNotValid", "The port %1 is not a valid port number").arg(m.ServerPort);
    else
        error = listener.listenIPv4(bindAddress, quint16(m.ServerPort));
    // The announced address is the one the listener is really bound to, so that the address
    // check compares like with like on a computer with several addresses. Without a listener
    // it is the address that was asked for (a text beginning "IP" for one not there yet).
    if (m.UseSecondIp == 1)
        app().CurrentIp = m.SecondIp;
    else if (listener.isListening())
        app().CurrentIp = HttpListener::addressText(listener.serverAddress());
    else
        app().CurrentIp = bindAddress;
    if (!error.isEmpty()) {
        // The address counts as unavailable when its text is no IPv4 literal (empty, for example)
        // or when the socket reports the address missing. A port already in use is only logged.
        const bool unavailable = QHostAddress(bindAddress.trimmed()).protocol() != QAbstractSocket::IPv4Protocol
            || listener.serverError() == QAbstractSocket::SocketAddressNotAvailableError;
        reportListenError(address, error, unavailable);
        return false;
    }
    LogStatus(QStringLiteral("Webcam IP: ") + app().CurrentIp);
    return true;
}

// A message box appears only for an unavailable address and only when ShowMessages is 1.
void ServerControl::reportListenError(const QString &address, const QString &error, bool addressUnavailable)
{
    // Reported with the chosen local address, even when the second address was bound.
    const QString text = address + QStringLiteral(": ") + error;
    LogStatus(text);
    if (addressUnavailable && mirror().ShowMessages == 1)
        app().prompts().ask(text, PromptButtons::Ok, PromptIcon::Critical);
}

// Every path returns true, including the one without a server.
bool ServerControl::StopServer()
{
    if (!m_parts.server)
        return true;
    PictureServer &server = *m_parts.server;
    server.listener().stopListening();
    server.capture().Timer1().stop();
    server.Timer2().stop();
    if (m_parts.motion)
        m_parts.motion->resetMeter();
    server.meters().setBufferShare(0);
    server.meters().setCaptureSpeed(0);
    // A stopped server sends no pictures; the last rate would tell a story that has ended.
    server.meters().setPicsPerSecondText(QStringLiteral("0"));
    // Pending events run once before the connections are closed.
    YieldOnce();
    // Closing may run nested events; the list is taken once and each id checked again.
    for (ConnectionId id : server.listener().connectionIds()) {
        if (server.listener().exists(id))
            server.CloseConnection(id);
    }
    return true;
}

// False only when the main window was never activated; otherwise this gives StopServer's result.
bool ServerControl::StopWebcam()
{
    AppFlags &flags = app().flags;
    if (!flags.MainActivated)
        return false;
    flags.ServerSwitching = true;
    LogStatus(QStringLiteral("stopping J9-Server please wait"));
    const bool ok = StopServer();
    if (m_parts.server)
        m_parts.server->capture().Timer1().stop();
    // sendOfflineNotices tests ServerRunning, so it must run before the flag is cleared.
    sendOfflineNotices();
    flags.ServerRunning = false;
    waitForFrameInProgress();
    LogStatus(QStringLiteral("Offline."));
    flags.ServerSwitching = false;
    return ok;
}

// Returns true at once when neither an upload nor a notice is pending. Otherwise it waits at most
// boundMs, showing the seconds left, then cuts off whatever is still running: FTP runs are
// finished with 0, notices are cut. The result tells whether both ended in time.
bool ServerControl::finishAtExit(int boundMs)
{
    FtpRunner *ftp = m_parts.publisher ? &m_parts.publisher->ftp() : nullptr;
    ExitNotices *notices = m_parts.exitNotices;
    const auto uploading = [ftp] { return ftp && !ftp->isIdle(); };
    const auto noticing = [notices] { return notices && !notices->isIdle(); };
    if (!uploading() && !noticing())
        return true;
    if (uploading())
        LogStatus(Messages::text("WaitingForUpload", "waiting for the FTP upload to finish"));
    if (noticing())
        LogStatus(Messages::text("WaitingForNotice", "waiting for the listing's off-line notice"));
    // The label names the upload while it still runs and the listing notice once only that is
    // left.
    const bool done = ExitWait::until([&] { return !uploading() && !noticing(); }, boundMs, [&](int secondsLeft) {
        app().lblDriver.setText((uploading() ? Messages::text("UploadSecondsLeft", "FTP upload: %1 s left")
                                             : Messages::text("NoticeSecondsLeft", "listing notice: %1 s left"))
                                    .arg(secondsLeft));
    });
    if (uploading())
        ftp->finishRuns(0);
    if (noticing())
        notices->cut();
    return done;
}

void ServerControl::sendOfflineNotices()
{
    AppFlags &flags = app().flags;
    const SettingsMirror &m = mirror();
    if (flags.ServerRunning && m.ListingActive == 1 && m_parts.listing)
        m_parts.listing->ListingOffline(m.ListingUser, m.ListingPass);
    // The listing notice goes while the server still counts as running; the page script
    // must see it stopped, so that it uploads the off-line page.
    if (flags.ServerRunning && m.StandardActive == 1 && m_parts.publisher) {
        flags.ServerRunning = false;
        m_parts.publisher->RunStandardScript(standardScriptInputs());
    }
}

// A non-negative m_frameWaitMs replaces the duration worked out from the wait clock.
void ServerControl::waitForFrameInProgress()
{
    // The frame event may still be converting a frame into the live image.
    const int timeoutMs = m_frameWaitMs >= 0
        ? m_frameWaitMs
        : int(waitSecondsDurationMs(10, waitClock().secondsSinceMidnight()));
    WaitUntil([] { return !app().flags.FrameBusy; }, timeoutMs);
}

// Mask colour 255 blocks the click unless the wizard asked for the start. The reconnect count is
// reset and the log cleared before starting. The scripts question follows only after a start that
// left the server running.
void ServerControl::btn_play_Click(quint32 maskColor)
{
    AppFlags &flags = app().flags;
    // A start or stop in progress yields to the event loop; a second click must not start
    // the server again inside it.
    if (flags.ServerRunning || flags.ServerSwitching || (maskColor == 255 && !flags.WizardStartRequest))
        return;
    if (m_parts.net)
        m_parts.net->ReconnectRetries = 0;
    m_playLatched = true;
    emit trayStateChanged(1);
    app().log().clear();
    emit logCleared();
    StartWebcam();
    if (!flags.ServerRunning)
        return;
    if (!anyScriptTicked())
        askToConfigureScripts();
}

// Reads the check boxes from the options model, not the settings mirror; any nonzero value counts.
bool ServerControl::anyScriptTicked() const
{
    const OptionsModel &model = settings().model();
    for (const char *name : {"high_scriptactiv_chk", "standard_scriptactiv_chk", "fast_scriptactiv_chk"}) {
        if (model.c(QLatin1String(name)).intValue() != 0)
            return true;
    }
    return false;
}

// Only Yes asks for the script setup; No and Cancel do nothing.
void ServerControl::askToConfigureScripts()
{
    const PromptAnswer answer = app().prompts().ask(noScriptQuestion(app().LanguageName),
                                                    PromptButtons::YesNoCancel, PromptIcon::Question);
    if (answer == PromptAnswer::Yes)
        emit configureScriptsRequested();
}

// The German lines are chosen only for the exact name "Deutsch". Every line, the last included,
// ends in CR LF.
QString ServerControl::noScriptQuestion(const QString &languageName)
{
    static const char *const english[] = {
        "The Cam-Server was started.",
        "To publish your webcam to the www,",
        "You should activate one of the Scripts",
        "to test this function and your Webcamstream.",
        "Do you want adjust now one of the scripts  ",
        "and test your webcam in the internet ? ",
    };
    static const char *const german[] = {
        "Der Cam-Server wurde gestartet.",
        "Damit Ihr Webcam-Stream im Web zu sehen ist,",
        "sollten Sie eines der beiden Scripte aktivieren",
        "und die Funktion zu testen.",
        "Moechten Sie jetzt eines der Scripte unter Options konfigurieren ",
        "und die Webcam im Web testen ? ",
    };
    const auto &lines = languageName == QStringLiteral("Deutsch") ? german : english;
    QString text;
    for (const char *line : lines)
        text += QLatin1String(line) + QStringLiteral("\r\n");
    return text;
}

// Ignored when the server is not running or the mask colour is 255. The hidden browser is stopped
// before the server, and StopRequested is cleared only after one more event pass.
void ServerControl::btn_stop_Click(quint32 maskColor)
{
    AppFlags &flags = app().flags;
    if (!flags.ServerRunning || maskColor == 255)
        return;
    if (m_parts.stopHiddenBrowser)
        m_parts.stopHiddenBrowser();
    m_playLatched = false;
    showPlayNormal();
    emit trayStateChanged(0);
    StopWebcam();
    flags.ServerStarted = false;
    showStopNormal();
    YieldOnce();
    flags.StopRequested = false;
}

// The wizard opens only while the server is stopped.
void ServerControl::Command1_Click()
{
    if (app().flags.ServerRunning) {
        app().prompts().ask(QStringLiteral("Cam is sending, please press stop !"), PromptButtons::Ok,
                            PromptIcon::Warning);
        return;
    }
    emit showWizardRequested();
}

// WizardStartRequest is cleared only at the end, because btn_play_Click(255) passes its mask test
// only while the request is set.
void ServerControl::wizardexit()
{
    AppFlags &flags = app().flags;
    if (!flags.WizardStartRequest)
        return;
    speak(QStringLiteral("Start Webcam Server"));
    m_playLatched = true;
    emit playPictureChanged(QStringLiteral("button_play_gedr.jpg"));
    YieldOnce();
    // The mask test is passed over while the wizard asks for the start.
    btn_play_Click(255);
    if (m_parts.publisher)
        m_parts.publisher->fast_vorschau_btn_Click(settings().model().c(QStringLiteral("standard_txtbtn(2)")).text());
    flags.WizardStartRequest = false;
}

// Latching keeps hover from putting back the normal picture while the button is down.
void ServerControl::btn_play_MouseDown(quint32 maskColor)
{
    if (maskColor == 255)
        return;
    speak(QStringLiteral("Start Webcam Server"));
    m_playLatched = true;
    emit playPictureChanged(QStringLiteral("button_play_gedr.jpg"));
}

void ServerControl::btn_stop_MouseDown(quint32 maskColor)
{
    if (maskColor == 255)
        return;
    m_stopPressed = true;
    emit stopPictureChanged(QStringLiteral("button_stop_gedr.jpg"));
    speak(QStringLiteral("Stopping Webcam Server"));
}

void ServerControl::btn_stop_MouseUp()
{
    m_stopPressed = false;
    showStopNormal();
}

// Both edges count as inside: x may run from 0 to width, which is width + 1 positions.
bool ServerControl::insideButton(int x, int y, int width, int height)
{
    return x >= 0 && x <= width && y >= 0 && y <= height;
}

// A held button returns None without touching UiBusy. Inside the button, the pixel-colour callback
// runs and TestPixel is returned; outside, the normal picture is restored and ShowNormal is
// returned. UiBusy is set only for the duration.
ServerControl::HoverStep ServerControl::hover(bool held, bool inside, const std::function<void()> &pixelColor,
                                              void (ServerControl::*normal)())
{
    if (held)
        return HoverStep::None;
    AppFlags &flags = app().flags;
    flags.UiBusy = true;
    HoverStep step = HoverStep::ShowNormal;
    if (inside) {
        if (pixelColor)
            pixelColor();
        step = HoverStep::TestPixel;
    } else {
        (this->*normal)();
    }
    flags.UiBusy = false;
    return step;
}

ServerControl::HoverStep ServerControl::btn_play_MouseMove(bool inside, const std::function<void()> &pixelColor)
{
    return hover(m_playLatched, inside, pixelColor, &ServerControl::showPlayNormal);
}

ServerControl::HoverStep ServerControl::btn_stop_MouseMove(bool inside, const std::function<void()> &pixelColor)
{
    return hover(m_stopPressed, inside, pixelColor, &ServerControl::showStopNormal);
}
