/*
 * Reads the window's start values from the settings file, and opens the options view through its
 * password gate.
 */
#include "mainwindow/MainHooks.h"

#include "common/IniFile.h"
#include "common/Numbers.h"
#include "common/SettingsStore.h"
#include "common/UiBusyScope.h"

StartValues readStartValues(const QString &iniFile)
{
    StartValues v;
    auto number = [&](const char *key, int fallback) {
        const QString text = IniFile::read(iniFile, QStringLiteral("Options"), QString::fromLatin1(key));
        // A missing or blank entry keeps the struct's default; otherwise only the leading integer
        // of the text counts.
        return text.trimmed().isEmpty() ? fallback : int(j9::leadingInteger(text));
    };
    v.Autostart = number("Autostart", v.Autostart);
    v.Ministart = number("Ministart", v.Ministart);
    v.Preview = number("Preview", v.Preview);
    v.StretchPreview = number("StretchPreview", v.StretchPreview);
    v.Framerate = number("Framerate", v.Framerate);
    v.SavePicture = number("SavePicture", v.SavePicture);
    v.Movement = number("Movement", v.Movement);
    // The buffer slider's range: a hand-edited size must neither empty nor bloat the ring.
    v.PicBufferCount = qBound(0, number("maxpicbuffer", v.PicBufferCount), 50);
    return v;
}

void openOptionsThroughGate()
{
    // The busy scope spans both the password check and the switch to the options view.
    UiBusyScope busy;
    if (CheckOptionsPassword())
        settings().hooks.setOptionsView(true);
}
