#include "common/Settings.h"

#include "common/AppState.h"
#include "common/FileTests.h"
#include "common/EventLog.h"
#include "common/Language.h"
#include "common/OptionHandlers.h"
#include "common/SettingsCodec.h"
#include "common/SettingsRowLoader.h"
#include "common/SettingsStore.h"
#include "common/Messages.h"

#include <QDir>
#include <QLocale>

using SettingsRowLoader::load;
using SettingsRowLoader::read;

namespace {

const QString kOptions = QStringLiteral("Options");

OptionControl &c(const char *name) { return settings().model().c(QLatin1String(name)); }

// Chooses the language entry of that name; false when the list has none.
bool chooseLanguageByName(const QString &name)
{
    OptionControl &list = c("Combo_Sprache");
    for (int i = 0; i < list.count(); ++i) {
        if (list.items().at(i).compare(name, Qt::CaseInsensitive) == 0)
            return list.setListIndex(i);
    }
    return false;
}

void takeLanguageFromList()
{
    const QString chosen = c("Combo_Sprache").text();
    if (!chosen.isEmpty())
        app().LanguageName = chosen;
}

void chooseFirstRunLanguage()
{
    const QString installer = settings().hooks.installerLanguage().trimmed();
    if (!installer.isEmpty() && !Language::isSafeName(installer))
        LogStatus(Messages::text("LanguageRefused", "language name refused: %1").arg(installer));
    if (Language::isSafeName(installer)) {
        app().LanguageName = installer;
        chooseLanguageByName(installer);
    } else {
        app().LanguageName = QStringLiteral("English");
        chooseLanguageByName(app().LanguageName);
    }
    settings().hooks.setOptionsView(false);
}

// German for a German desktop, else English.
QString desktopLanguage()
{
    const QStringList languages = settings().hooks.desktopLocale().uiLanguages();
    const QLocale first = languages.isEmpty() ? QLocale::c() : QLocale(languages.first());
    return first.language() == QLocale::German ? QStringLiteral("Deutsch") : QStringLiteral("English");
}

// The entry is chosen by its name: the saved "Language" when the list has it, else by the
// saved position, so that another order of the folders cannot change the language. A file
// that stores neither (damaged, or not read at all) follows the desktop, rather than taking
// whatever language the list happens to name first.
void chooseStoredLanguage()
{
    const QString indexText = read(kOptions, QStringLiteral("Language_Index"));
    const long long index = SettingsCodec::lenient(indexText);
    if (indexText.isEmpty() && read(kOptions, QStringLiteral("Language")).isEmpty()) {
        chooseLanguageByName(desktopLanguage());
    } else if (index > -1) {
        if (!chooseLanguageByName(read(kOptions, QStringLiteral("Language"))) && index < c("Combo_Sprache").count())
            c("Combo_Sprache").setListIndex(int(index));
    } else {
        chooseLanguageByName(app().LanguageName);
    }
    takeLanguageFromList();
    if (!app().flags.MainActivated)
        settings().hooks.setOptionsView(false);
}

void restoreFirstAddress()
{
    OptionControl &list = c("txtip1");
    const QString raw = read(kOptions, QStringLiteral("usefirstip"));
    if (raw.isEmpty()) {
        // No choice stored yet: the first entry, the computer's first address. The entry after
        // the addresses is the "IP n" placeholder, on which a fresh install would never listen.
        for (int i = 0; i < list.count(); ++i)
            list.setTicked(i, i == 0);
        return;
    }
    const long long wanted = SettingsCodec::lenient(raw);
    for (int i = 0; i < list.count(); ++i) {
        list.setTicked(i, i == wanted);
        if (i == wanted)
            settings().mirror.FirstIpIndex = i;
    }
}

void loadSecondAddress()
{
    load(kOptions, QStringLiteral("manusecondip"));
    if (settings().mirror.ManualSecondIp == 1)
        load(kOptions, QStringLiteral("secondip"));
    load(kOptions, QStringLiteral("usesecondip"));
    const bool on = c("chksecondip").intValue() == 1;
    for (const char *n : {"txtip", "getip2(0)", "getip2(1)", "get_sec_ip"})
        c(n).setEnabled(on);
    if (!on)
        restoreFirstAddress();
}

// Without a stored voice the first run speaks the chosen language: the voice list holds the
// English and the German voices, and its first entry need not be the user's language.
void chooseVoiceOfLanguage()
{
    OptionControl &voices = c("cmb_speakengines");
    const QString language = app().LanguageName;
    const QString word = language.compare(QLatin1String("Deutsch"), Qt::CaseInsensitive) == 0 ? QStringLiteral("German")
                                                                                             : language;
    for (int i = 0; i < voices.count(); ++i) {
        const QString voice = voices.items().at(i);
        if (voice.contains(word, Qt::CaseInsensitive) || voice.contains(language, Qt::CaseInsensitive)) {
            voices.setListIndex(i);
            settings().mirror.SpeakerIndex = i;
            return;
        }
    }
}

void loadConnection()
{
    SettingsMirror &m = settings().mirror;
    if (!load(kOptions, QStringLiteral("piclimit")).isEmpty())
        c("piclimitcount").setEnabled(m.PicLimit == 1);
    load(kOptions, QStringLiteral("plfegeconnect"));
    if (!load(kOptions, QStringLiteral("reconnection")).isEmpty())
        c("einwahl").setEnabled(m.KeepConnection == 1);
    if (!load(kOptions, QStringLiteral("rasconnection")).isEmpty())
        c("rascombo").setEnabled(m.KeepConnection == 1 && m.Reconnection == 1);
}

// A knob writes whole degrees of one turn. Any other stored angle was not written by the knob
// and gets the knob's default; keeping the angle from before the load would turn the knob to
// its lowest value (a viewer limit of 1).
int knobAngle(const char *key, int emptyAngle)
{
    const QString raw = read(kOptions, QLatin1String(key));
    if (raw.isEmpty())
        return emptyAngle;
    const long long angle = SettingsCodec::lenient(raw);
    if (angle >= 0 && angle < 360)
        return int(angle);
    LogStatus(Messages::text("KnobAngleRefused", "Webcam.ini [Options] %1=%2 is not a knob angle; %3 is used")
                  .arg(QLatin1String(key))
                  .arg(angle)
                  .arg(emptyAngle));
    return emptyAngle;
}

// "1" for a non-zero number, "0" for zero; the box follows.
void loadOnOff(const char *key, int &stored, const char *box)
{
    const QString raw = read(kOptions, QLatin1String(key));
    if (raw.isEmpty())
        return;
    stored = SettingsCodec::lenient(raw) != 0 ? 1 : 0;
    if (c(box).intValue() != stored)
        c(box).setValue(stored);
}

void loadPassword(const char *key, QString &stored, const char *box)
{
    stored = read(kOptions, QLatin1String(key));
    if (c(box).text() != stored)
        c(box).setText(stored);
}

} // namespace

namespace SettingsLoad {

void chooseLanguage()
{
    ListLanguages();
    if (c("Combo_Sprache").count() > 0)
        c("Combo_Sprache").setListIndex(0);
    const bool settingsFile = FileExists(app().IniFile);
    if (app().LanguageName.isEmpty() && !settingsFile)
        chooseFirstRunLanguage();
    else if (settingsFile)
        chooseStoredLanguage();
}

void loadOptions()
{
    if (!load(kOptions, QStringLiteral("SavePicture")).isEmpty())
        settings().handlers().chkpicsave_Click();
    for (const char *key : {"SavePath", "DeletePicture", "PictureAnzahl", "Movement", "MovementPerCent", "MovementSound",
                            "highperfcam", "maxpicbuffer", "maxbufferspeed", "minpicbuffer", "ServerPort"})
        load(kOptions, QLatin1String(key));
    loadSecondAddress();
    if (load(kOptions, QStringLiteral("Speaker")).isEmpty())
        chooseVoiceOfLanguage();
    for (const char *key : {"Sollsound", "User_Sound", "User_Tracker", "piclimitcount"})
        load(kOptions, QLatin1String(key));
    loadConnection();
    for (const char *key : {"schowerr_var", "Cam_Driver_Index", "Framerate", "Preview", "StretchPreview", "AutoCenter"})
        load(kOptions, QLatin1String(key));
}

void loadPictureFolder()
{
    SettingsMirror &m = settings().mirror;
    // The root folder came from an emptied folder box; no one keeps pictures there, and the
    // pruning would run over it.
    const bool root = !m.SavePath.isEmpty() && QDir(m.SavePath).isRoot();
    if (root)
        LogStatus(Messages::text("SavePathRefused", "Webcam.ini [Options] SavePath=%1 is no picture folder; the default is used").arg(m.SavePath));
    if (m.SavePath.isEmpty() || root || !FolderExists(m.SavePath)) {
        m.SavePath = app().AppPath + QStringLiteral("/my picture/");
        c("txtsavepath").setText(m.SavePath);
        if (!QDir().mkpath(m.SavePath))
            LogStatus(Messages::text("SavePathNotCreated", "picture folder could not be created: %1").arg(m.SavePath));
    }
    settings().hooks.pruneSavedPictures();
}

void loadStartAndPasswords()
{
    app().JpegKnobAngle = knobAngle("JPG_Qualitaet", 234);
    app().UserKnobAngle = knobAngle("User_Max", 177);
    SettingsMirror &m = settings().mirror;
    const QString autostart = read(kOptions, QStringLiteral("Autostart"));
    if (!autostart.isEmpty()) {
        m.Autostart = SettingsCodec::lenient(autostart) != 0 ? 1 : 0;
        if (c("chkStart").intValue() != m.Autostart)
            c("chkStart").setValue(m.Autostart);
        if (m.Autostart == 1)
            c("chkStart_minimiert").setEnabled(true);
    }
    loadOnOff("Ministart", m.Ministart, "chkStart_minimiert");
    loadOnOff("optionpass", m.OptionPass, "chk_pass");
    loadOnOff("maxpass", m.MaxPass, "chkmax_pass");
    loadPassword("optionpassword", m.OptionPassword, "txtpass2");
    loadPassword("maxpassword", m.MaxPassword, "txtpass");
}

void loadScripts()
{
    for (const char *key : {"user", "pass", "email", "name", "desc", "offpic", "hp", "list", "adult", "activ", "regeln"})
        load(QStringLiteral("Highend"), QLatin1String(key));
    for (const char *key : {"server", "pfad", "user", "pass", "offpic", "htmlfile", "activ"})
        load(QStringLiteral("Standard"), QLatin1String(key));
    load(QStringLiteral("Fast"), QStringLiteral("activ"));
    load(QStringLiteral("Fast"), QStringLiteral("htmlfile"));
    const QString page = app().AppPath + QStringLiteral("/htdocs/J9webcam.html");
    if (c("standard_txtbtn(0)").text().isEmpty())
        c("standard_txtbtn(0)").setText(page);
    if (c("standard_txtbtn(1)").text().isEmpty())
        c("standard_txtbtn(1)").setText(app().AppPath + QStringLiteral("/htdocs/offline.jpg"));
    if (c("standard_txtbtn(2)").text().isEmpty()) {
        c("standard_txtbtn(2)").setText(page);
        settings().mirror.FastHtmlFile = page;
    }
}

} // namespace SettingsLoad

void LoadSettings()
{
    using namespace SettingsLoad;
    checkSettingsFile();
    chooseLanguage();
    LoadLanguage();
    reportKeptFile();
    app().flags.IsYuv2 = SettingsCodec::lenient(read(QStringLiteral("wizard"), QStringLiteral("isyuv2"))) != 0;
    app().flags.IsUyvy = SettingsCodec::lenient(read(QStringLiteral("wizard"), QStringLiteral("isuyvy"))) != 0;
    loadOptions();
    loadPictureFolder();
    loadStartAndPasswords();
    loadOverlay();
    loadScripts();
    settings().hooks.layoutStatusMeters();
}
