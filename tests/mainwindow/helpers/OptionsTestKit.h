#pragma once
// A fresh program state with the real options model and stored values, loaded from a settings
// file in a temporary program folder with the shipped language files.

#include "capture/OverlaysPage.h"
#include "common/AppPaths.h"
#include "common/AppState.h"
#include "common/IniFile.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

struct OptionsFixture {
    QTemporaryDir dir;
    bool autostart = false;

    explicit OptionsFixture(const QByteArray &ini = "[Options]\r\nServerPort=3080\r\nLanguage=English\r\n")
    {
        IniFile::clearCache();
        AppState::resetForTests();
        SettingsStore::resetForTests();
        app().setAppPath(dir.path());
        // The autostart entry is the desktop's; tests only record the wish.
        settings().hooks.setAutostart = [this](bool on) {
            autostart = on;
            return true;
        };
        AppPaths::copyTree(QStringLiteral(J9_SOURCE_DIR "/data/Language"), app().AppPath + QStringLiteral("/Language"));
        QFile f(app().IniFile);
        f.open(QIODevice::WriteOnly);
        f.write(ini);
        f.close();
        IniFile::clearCache();
        // The window's load fills the font lists before the settings load.
        const FontLists fonts = FillFontLists();
        fill(QStringLiteral("cmbfontname"), fonts.cmbfontname, fonts.fontIndex);
        fill(QStringLiteral("cmbFontSize"), fonts.cmbFontSize, fonts.sizeIndex);
        LoadSettings();
        // As the first run does: the file then holds every key the pages save.
        SaveSettings(true);
        app().scriptedPrompts().asked.clear();
    }
    static void fill(const QString &name, const QStringList &items, int index)
    {
        OptionControl &list = settings().model().c(name);
        list.clear();
        for (const QString &item : items)
            list.addItem(item);
        list.setListIndex(index);
    }
    OptionControl &c(const QString &name) { return settings().model().c(name); }
    ScriptedPrompts &prompts() { return app().scriptedPrompts(); }
};
