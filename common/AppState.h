#pragma once
// The program-wide values and flags that the windows, the engine and the notices share: the
// program folder, the settings file, the busy and stop flags that stand in for locks on the
// one thread, and the status texts. There is one per program (the settings store); tests make
// a fresh one with AppState::resetForTests().

#include "common/Prompts.h"
#include "common/TextHolder.h"

#include <QString>
#include <memory>

class EventLog;

struct AppFlags {
    bool UiBusy = false;
    bool StopRequested = false;
    bool MainActivated = false;
    bool WindowDragging = false;
    bool OverlayUpdating = false;
    bool OverlayAllowed = false;
    bool PreviewWanted = false;
    bool PreviewSuppressed = false;
    bool PreviewActive = false;  // the preview window is the active window or is being opened
    bool SecondIpLookup = false;
    bool PopupShowing = false;
    bool WizardTestGrab = false;
    bool WizardStartRequest = false;
    bool ServerRunning = false;
    bool ServerSwitching = false;
    bool ServerStarted = false;
    bool FrameRequested = false;
    bool FrameBusy = false;
    bool IsYuv2 = false;
    bool IsUyvy = false;
};

class AppState {
public:
    static AppState &instance();
    static void resetForTests();

    AppFlags flags;

    QString AppPath;       // program folder, no trailing slash
    QString IniFile;       // AppPath + "/Webcam.ini"
    QString CommandLine;   // the whole command line after the program name
    QString LanguageName;  // empty until the settings load chooses one
    QString CurrentIp;     // address the listener is bound to
    int JpegQuality = 80;  // 20..100
    int UserLimit = 10;    // 1..100
    int JpegKnobAngle = 120;
    int UserKnobAngle = 120;

    TextHolder lblmenue{QStringLiteral("lblmenue")};
    TextHolder lblDriver{QStringLiteral("lblDriver")};

    EventLog &log() { return *m_log; }
    Prompts &prompts() { return *m_prompts; }
    // The program installs its window-based prompts; nullptr goes back to ScriptedPrompts.
    void setPrompts(Prompts *prompts);
    ScriptedPrompts &scriptedPrompts() { return m_scripted; }

    void setAppPath(const QString &path);

    ~AppState();

private:
    AppState();
    std::unique_ptr<EventLog> m_log;
    ScriptedPrompts m_scripted;
    Prompts *m_prompts = &m_scripted;
};

inline AppState &app() { return AppState::instance(); }
