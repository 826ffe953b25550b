#include "common/Settings.h"

#include "common/AppState.h"
#include "common/FileTests.h"
#include "common/Ini.h"
#include "common/IniFile.h"
#include "common/Numbers.h"
#include "common/EventLog.h"
#include "common/ServiceHosts.h"
#include "common/SettingsCodec.h"
#include "common/SettingsSchema.h"
#include "common/SettingsRowWriter.h"
#include "common/SettingsStore.h"
#include "common/Messages.h"


using namespace SettingsSchema;

namespace {

OptionControl &c(const QString &name) { return settings().model().c(name); }

bool blockWanted(const char *frame, bool force)
{
    return force || !app().flags.MainActivated || c(QLatin1String(frame)).isVisible();
}

void showWarning(const QString &section, const QString &key)
{
    app().prompts().ask(settings().texts.text(section, key), PromptButtons::Ok, PromptIcon::Warning);
}

// The value a row is written with, after the rules that go beyond a plain copy.
QString serverValue(const Row &row)
{
    if (row.key == QLatin1String("SavePath") && !FolderExists(c(row.control).text())) {
        settings().mirror.SavePath = app().AppPath + QStringLiteral("/my picture/");
        c(row.control).setText(settings().mirror.SavePath);
    }
    return SettingsRowWriter::valueText(row);
}

void saveServer()
{
    for (const Row &row : rows()) {
        if (row.block != Block::Server)
            continue;
        SettingsRowWriter::write(row, serverValue(row));
        if (row.key == QLatin1String("Language_Index"))
            app().LanguageName = c(QStringLiteral("Combo_Sprache")).text();
    }
}

void saveBlock(Block block)
{
    for (const Row &row : rows()) {
        if (row.block == block)
            SettingsRowWriter::write(row, SettingsRowWriter::valueText(row));
    }
}

void checkOfflinePicture()
{
    OptionControl &box = settings().model().at(QStringLiteral("highend_txt"), 5);
    // Without a service host the listing is off and its default button leaves the box empty;
    // an empty box then is no fault (a first run always starts so).
    if (box.text().isEmpty() && !ServiceHosts::read(app().IniFile).hasServiceHost())
        return;
    const QString ending = box.text().right(4);
    if (ending == QLatin1String(".jpg") || ending == QLatin1String(".JPG") || ending == QLatin1String(".Jpg"))
        return;
    showWarning(QStringLiteral("main"), QStringLiteral("Fehler22"));
    box.setText(settings().hooks.defaultOfflinePicture);
}

void saveEffects()
{
    const SettingsMirror &m = settings().mirror;
    for (int n = 1; n <= m.EffectCount && n < m.EffectTableEdit.size(); ++n) {
        const EffectDef &def = m.EffectTableEdit.at(n);
        const QString ns = QString::number(n);
        SettingsRowWriter::writeKey(QStringLiteral("OV"), QStringLiteral("OVE") + ns, QString::number(def.enabled));
        for (int p = 1; p <= def.paramCount && p < def.params.size(); ++p) {
            const EffectParam &param = def.params.at(p);
            const bool inRange = param.value >= param.minimum && param.value <= param.maximum;
            SettingsRowWriter::writeKey(QStringLiteral("OV"), ns + QStringLiteral("_OV_P_value") + QString::number(p),
                                        SettingsCodec::decimalText(inRange ? param.value : param.defaultValue));
        }
    }
}

QString lineHeightText()
{
    const QString text = SettingsCodec::crlfText(c(QStringLiteral("txtoverlay")).text());
    const float lines = float(1 + text.count(QStringLiteral("\r\n")));
    const float pixels = float(c(QStringLiteral("Labelfont")).heightTwips()) / float(settings().hooks.twipsPerPixelX());
    return SettingsCodec::singleText(pixels / lines);
}

QString overlayValue(const Row &row)
{
    SettingsMirror &m = settings().mirror;
    if (row.key == QLatin1String("picture")) {
        // The picture just chosen in the box counts, not the one saved before: a fresh
        // choice of an existing file is kept, only a missing file gets the default.
        if (!FileExists(c(row.control).text()))
            c(row.control).setText(app().AppPath + QStringLiteral("/Overlay/Overlay.jpg"));
    } else if (row.key == QLatin1String("fontheight")) {
        return lineHeightText();
    } else if (row.key == QLatin1String("txt_alpha") && m.TextAlphaEdit == 0) {
        m.TextAlphaEdit = int(SettingsCodec::fit16(j9::roundToInt(c(QStringLiteral("txt_opaciti_slider")).value())).value_or(0));
    }
    return SettingsRowWriter::valueText(row);
}

void saveOverlay()
{
    saveEffects();
    for (const Row &row : rows()) {
        if (row.block == Block::Overlay)
            SettingsRowWriter::write(row, overlayValue(row));
    }
}

void updateListing()
{
    SettingsStore &s = settings();
    if (c(QStringLiteral("standard_frame")).isVisible())
        c(QStringLiteral("highend_frame")).setVisible(false);
    if (!c(QStringLiteral("high_scriptactiv_chk")).isVisible() || !c(QStringLiteral("highend_frame")).isVisible())
        return;
    // Without the listing service's host every request fails at once; saying so in three boxes
    // at every save of the page helps nobody.
    if (!ServiceHosts::read(app().IniFile).hasServiceHost()) {
        LogStatus(Messages::text("ListingNotUpdated", "Listing entry not updated: no listing service host is set."));
        return;
    }
    if (!s.hooks.isOnline() && s.mirror.ShowMessages == 1)
        showWarning(QStringLiteral("main"), QStringLiteral("Fehler14"));
    ListingRequests &listing = s.listing();
    listing.ListingSet(s.model().at(QStringLiteral("highend_txt"), 0).text(), s.model().at(QStringLiteral("highend_txt"), 1).text(),
                       listing.ListingText());
    if (app().flags.ServerRunning)
        listing.ListingNewIP(s.mirror.ListingUser, s.mirror.ListingPass);
    else
        listing.ListingOffline(s.mirror.ListingUser, s.mirror.ListingPass);
}

// A save that writes nothing says why in the status line and, when messages are wanted, in a
// warning box.
void refuseSave(const QString &key)
{
    const QString text = settings().texts.text(QStringLiteral("main"), key);
    app().lblmenue.setText(text);
    if (settings().mirror.ShowMessages == 1)
        app().prompts().ask(text, PromptButtons::Ok, PromptIcon::Warning);
}

// The server listens on the port box's number: a whole number from 1 to 65535, blanks around
// it allowed. Anything else is refused before a single key is written.
bool acceptPort()
{
    OptionControl &box = c(QStringLiteral("txtport"));
    const std::optional<int> port = SettingsCodec::serverPort(box.text());
    if (!port) {
        refuseSave(QStringLiteral("PortInvalid"));
        return false;
    }
    if (box.text() != QString::number(*port))
        box.setText(QString::number(*port));
    return true;
}

} // namespace

bool SaveSettings(bool force)
{
    const bool server = blockWanted("Frame_Server", force);
    if (server && !acceptPort())
        return false;
    const QString languageName = app().LanguageName;
    SettingsRowWriter::Batch batch;
    if (server)
        saveServer();
    if (blockWanted("Frame_Cam", force))
        saveBlock(Block::Camera);
    if (blockWanted("Frame_Script", force)) {
        checkOfflinePicture();
        saveBlock(Block::Scripts);
    }
    if (blockWanted("Frame_Overlay", force))
        saveOverlay();
    if (!batch.commit()) {
        // Nothing was written: the pages keep their edits, so the change check still finds
        // them (the language too), and the status line must not claim a save.
        app().LanguageName = languageName;
        refuseSave(QStringLiteral("Fehler26"));
        return false;
    }
    LoadSettings();
    updateListing();
    app().lblmenue.setText(QStringLiteral("OK"));
    return true;
}

bool KeepRefusedSettingsInMemory()
{
    if (!IniFile::isRefused(app().IniFile))
        return false;
    // The rows a complete save writes, in memory: the program's defaults as the option
    // controls hold them, after the driver list and the speech voices are known.
    SettingsRowWriter::Batch batch;
    saveServer();
    saveBlock(Block::Camera);
    saveBlock(Block::Scripts);
    saveOverlay();
    settings().refusedFileValues = batch.takeDocument();
    LoadSettings();
    return true;
}
