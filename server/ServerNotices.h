#pragma once
// The notices the server gives about its viewers and its state: speech, the new-viewer pop-up,
// a sound file and the tray icon's state. The program wires them to its speech engine, pop-up
// window, sound player and tray icon; the default does nothing.

#include <QString>

class ServerNotices {
public:
    virtual ~ServerNotices() = default;
    // May yield to the event loop after speaking.
    virtual void speak(const QString &text) = 0;
    // Shows the new-viewer pop-up; it sets PopupShowing while it is on screen and plays its
    // own sound when the viewer sound is on.
    virtual void showPopup() = 0;
    // Plays a sound file without waiting for it to end.
    virtual void playSound(const QString &path) = 0;
    // 1 while the server runs, 0 when it is stopped.
    virtual void setTrayState(int state) = 0;
};

class SilentNotices : public ServerNotices {
public:
    void speak(const QString &) override {}
    void showPopup() override {}
    void playSound(const QString &) override {}
    void setTrayState(int) override {}
};
