#include "startup/ServerWiring.h"

#include "capture/DriverControl.h"
#include "capture/FrameGrab.h"
#include "capture/ImagingObjects.h"
#include "capture/OverlaysPage.h"
#include "common/AppState.h"
#include "common/FileTests.h"
#include "common/Ini.h"
#include "common/Language.h"
#include "common/OptionsModel.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "imgx/PrintTextAligned.h"
#include "mainwindow/StartScreenText.h"
#include "platform/capture/DeviceCaptureControl.h"
#include "server/NetUtils.h"
#include "server/PictureCapture.h"
#include "server/PictureServer.h"
#include "engine/ServerControl.h"
#include "engine/ServerEngine.h"

#include <QFile>
#include <QFont>

#include <utility>

namespace {

// The dial-up list and the address check run at the window's load before the settings load
// chooses the language, yet their event-log lines are to read in that language: the language
// the settings file names is loaded for them first. The settings load loads it again, with
// everything that depends on it.
void loadStoredLanguageEarly()
{
    if (settings().texts.size() > 0 || !FileExists(app().IniFile))
        return;
    const QString stored = ReadIni(app().IniFile, QStringLiteral("Options"), QStringLiteral("Language"));
    if (!Language::isSafeName(stored) || !QFile::exists(Language::filePath(app().AppPath, stored)))
        return;
    app().LanguageName = stored;
    LoadLanguage();
}

void fillList(const QString &name, const QStringList &items, int index)
{
    OptionControl *c = settings().model().find(name);
    if (!c)
        return;
    c->clear();
    for (const QString &item : items)
        c->addItem(item);
    c->setListIndex(index);
}

// The driver list draws on the monitor picture the window hands in, for the length of the call.
void fillDriverList(ServerEngine &engine, QImage &monitor)
{
    DriverControlHooks &h = engine.driverControl().hooks();
    const DriverControlHooks saved = h;
    h.clearDriverList = [] { fillList(QStringLiteral("cbDriver"), {}, -1); };
    h.addDriverItem = [](const QString &item) {
        if (OptionControl *c = settings().model().find(QStringLiteral("cbDriver")))
            c->addItem(item);
    };
    h.selectDriverItem = [](int index) {
        if (OptionControl *c = settings().model().find(QStringLiteral("cbDriver")))
            c->setListIndex(index);
    };
    // The start screen's monitor shows the info picture already, with its red "search driver
    // ..." at the bottom: the list lays the picture afresh only under a message of its own,
    // which stands where that notice stands, so a list without one leaves the notice shown.
    QImage info;
    h.showMonitorPicture = [&info, &monitor](const QString &path) {
        const QImage picture(path);
        if (!picture.isNull())
            info = StartScreenText::withTagline(picture.scaled(monitor.size()));
    };
    h.printMonitorText = [&info, &monitor](const QString &text) {
        if (!info.isNull())
            monitor = std::exchange(info, QImage());
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(13);
        PrintTextAligned(monitor, text, 1, false, font, QColor(255, 0, 0));
    };
    engine.driverControl().FillDriverList();
    h = saved;
}

} // namespace

namespace ServerWiring {

void wire(MainHooks &hooks, ServerEngine &engine)
{
    hooks.FillFontLists = [] {
        const FontLists lists = FillFontLists();
        fillList(QStringLiteral("cmbfontname"), lists.cmbfontname, lists.fontIndex);
        fillList(QStringLiteral("cmbFontSize"), lists.cmbFontSize, lists.sizeIndex);
        return QString();
    };
    hooks.ListDialupEntries = [&engine] {
        loadStoredLanguageEarly();
        engine.netUtils().ListDialupEntries();
        return QString();
    };
    hooks.DnsCheck = [&engine] {
        loadStoredLanguageEarly();
        engine.netUtils().DnsCheck();
        return QString();
    };
    // The overlay list's rows from the saved state and the current language.
    const auto overlayItems = [] {
        const SettingsMirror &m = settings().mirror;
        return FillOverlayList(settings().texts.PicOverlayCaption, settings().texts.TextOverlayCaption,
                               m.PicOverlayOn, m.TextOverlayOn, m.EffectTable);
    };
    hooks.FillOverlayList = [overlayItems] {
        const OverlayListItems items = overlayItems();
        if (OptionControl *c = settings().model().find(QStringLiteral("ov_check_list"))) {
            c->clear();
            for (int i = 0; i < items.captions.size(); ++i)
                c->addItem(items.captions.at(i), items.ticked.value(i));
            c->setListIndex(items.currentIndex);
        }
        return QString();
    };
    // A language chosen later renames the rows; their ticks are the user's edits and stay.
    QObject::connect(&settings().model(), &OptionsModel::languageLoaded, &settings().model(), [overlayItems] {
        if (OptionControl *c = settings().model().find(QStringLiteral("ov_check_list")); c && c->count() > 0)
            c->renameItems(overlayItems().captions);
    });
    hooks.allocatePicBuffer = [&engine](int) {
        engine.pictureServer().capture().initBuffer();
        return QString();
    };
    hooks.emptyViewers = [&engine] {
        engine.pictureServer().clearViewers();
        return QString();
    };
    hooks.setCapturePreview = [&engine](bool on) { engine.captureControl().setPreview(on); };
    hooks.setPreviewStretch = [&engine](bool on) { engine.captureControl().setStretch(on); };
    hooks.setPreviewRate = [&engine](int rate) { engine.captureControl().setPreviewRate(rate); };
    hooks.DriverOk = [&engine] { return engine.driverControl().DriverOk; };
    hooks.FillDriverList = [&engine](QImage &monitor) { fillDriverList(engine, monitor); };
    hooks.GrabFrame = [&engine] { return engine.frameGrab().GrabFrame(); };
    hooks.previewFrame = [] { return imagingObjects().PreviewImage.image(); };
    hooks.finishUploads = [&engine] { engine.serverControl().finishAtExit(); };
}

} // namespace ServerWiring
