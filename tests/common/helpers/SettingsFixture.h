/*
 * Gives each test a throwaway program folder and simulates a program start on it. restart clears
 * the IniFile cache and resets the AppState and SettingsStore state. It then points the app at the
 * temporary folder, installs the recording hooks and fills the lists that a settings load expects
 * to find already filled. setUp can copy the English and Deutsch language files first, so they are
 * present when that state comes up. The hooks capture this and write into HookLog, so the fixture
 * must stay in place for as long as settings can still call them.
 */
#pragma once
// A fresh program state on a temporary program folder, with the shipped language files, and
// the lists that the main window fills before the settings load (fonts, addresses, speech
// engines, dial-up entries). Hooks record their calls.

#include "common/AppState.h"
#include "common/IniFile.h"
#include "common/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

struct HookLog {
    int autostartCalls = 0;
    QList<bool> autostartValues;
    // This is what the setAutostart hook reports back, so a test can make an autostart change
    // fail.
    bool autostartResult = true;
    int pruneCalls = 0;
    int optionsViewCalls = 0;
    QString installerLanguage;
    // installerLanguage, desktopLocale and online are the values the matching hooks return.
    QLocale desktopLocale{QLocale::English, QLocale::UnitedStates};
    bool online = true;
    QStringList imported;
    int previewUnloads = 0;
};

class SettingsFixture {
public:
    QTemporaryDir dir;
    HookLog hooks;

    // Returns the cleaned path, so comparisons are not thrown off by a doubled or trailing
    // separator.
    QString appPath() const { return QDir::cleanPath(dir.path()); }
    QString ini() const { return app().IniFile; }

    // A new program start on the same folder: fresh state, lists filled, hooks installed.
    void restart()
    {
        // The cache is cleared before the state resets, so no file content read by the previous
        // start carries over.
        IniFile::clearCache();
        AppState::resetForTests();
        SettingsStore::resetForTests();
        app().setAppPath(dir.path());
        installHooks();
        fillLists();
    }

    void setUp(bool withLanguages = true)
    {
        if (withLanguages)
            copyLanguages();
        restart();
    }

    void copyLanguages()
    {
        for (const char *lang : {"English", "Deutsch"}) {
            const QString to = dir.filePath(QStringLiteral("Language/") + QLatin1String(lang));
            QDir().mkpath(to);
            // J9_SOURCE_DIR is joined by literal concatenation, so it must be a string literal
            // defined at build time.
            QFile::copy(QStringLiteral(J9_SOURCE_DIR "/data/Language/") + QLatin1String(lang) + QStringLiteral("/language.ini"),
                        to + QStringLiteral("/language.ini"));
        }
    }

    void writeIni(const QByteArray &bytes)
    {
        QFile f(dir.filePath(QStringLiteral("Webcam.ini")));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        // Clearing the cache makes the next load read the bytes just written, not an earlier
        // cached copy.
        IniFile::clearCache();
    }

    QByteArray iniBytes() const
    {
        QFile f(app().IniFile);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    OptionControl &c(const QString &name) { return settings().model().c(name); }

    // What the overlay list shows after a load (the main window fills it from the tables).
    void fillOverlayList()
    {
        OptionControl &list = c(QStringLiteral("ov_check_list"));
        const SettingsMirror &m = settings().mirror;
        // The rows are picture, text, then effects 1 to EffectCount, each ticked when its value is
        // non-zero, so an enabled value of 2 also shows ticked.
        list.clear();
        list.addItem(settings().texts.PicOverlayCaption, m.PicOverlayOn != 0);
        list.addItem(settings().texts.TextOverlayCaption, m.TextOverlayOn != 0);
        for (int n = 1; n <= m.EffectCount; ++n)
            list.addItem(m.EffectTable.at(n).caption, m.EffectTable.at(n).enabled != 0);
        list.setListIndex(0);
    }

private:
    void installHooks()
    {
        SettingsHooks &h = settings().hooks;
        h.setAutostart = [this](bool on) {
            ++hooks.autostartCalls;
            hooks.autostartValues << on;
            return hooks.autostartResult;
        };
        h.pruneSavedPictures = [this] { ++hooks.pruneCalls; };
        h.setOptionsView = [this](bool) { ++hooks.optionsViewCalls; };
        h.installerLanguage = [this] { return hooks.installerLanguage; };
        h.desktopLocale = [this] { return hooks.desktopLocale; };
        h.isOnline = [this] { return hooks.online; };
        h.importOverlayPicture = [this](const QString &p) { hooks.imported << p; return true; };
        h.unloadPreview = [this] { ++hooks.previewUnloads; };
    }

    void fillLists()
    {
        OptionControl &fonts = c(QStringLiteral("cmbfontname"));
        for (const char *f : {"Arial", "Courier New", "Liberation Sans"})
            fonts.addItem(QLatin1String(f));
        fonts.setListIndex(0);
        OptionControl &sizes = c(QStringLiteral("cmbFontSize"));
        for (int s = 6; s <= 36; ++s)
            sizes.addItem(QString::number(s));
        // Index 6 holds "12", because the list starts at 6.
        sizes.setListIndex(6);
        OptionControl &ips = c(QStringLiteral("txtip1"));
        ips.addItem(QStringLiteral("127.0.0.1"));
        ips.addItem(QStringLiteral("192.168.0.2"));
        c(QStringLiteral("cmb_speakengines")).addItem(QStringLiteral("default"));
        OptionControl &ras = c(QStringLiteral("rascombo"));
        // The dial-up list holds a single placeholder entry, which is selected.
        ras.addItem(QStringLiteral("nothing found"));
        ras.setListIndex(0);
    }
};
