#pragma once
// The server's notices as seams: the engine speaks through its speech engine; the windows set
// the pop-up, the sound player and the tray icon. Until they do, those stay silent.

#include "server/ServerNotices.h"

#include <functional>

class EngineNotices : public ServerNotices {
public:
    std::function<void(const QString &text)> onSpeak;
    std::function<void()> onShowPopup;
    std::function<void(const QString &path)> onPlaySound;
    std::function<void(int state)> onTrayState;

    void speak(const QString &text) override
    {
        if (onSpeak)
            onSpeak(text);
    }
    void showPopup() override
    {
        if (onShowPopup)
            onShowPopup();
    }
    void playSound(const QString &path) override
    {
        if (onPlaySound)
            onPlaySound(path);
    }
    void setTrayState(int state) override
    {
        if (onTrayState)
            onTrayState(state);
    }
};
