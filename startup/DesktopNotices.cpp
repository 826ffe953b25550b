/*
 * Ties the engine's sound and pop-up notices, and the main window's hooks, to desktop windows: one
 * SoundPlayer, a pop-up window and a tray menu. Each window is built on first use and then reused.
 * The wired callbacks capture this object, so it must outlive the hooks it fills. Settings,
 * language texts and the viewer-sound choice are read when the callbacks run, and skin pictures
 * when a window is built.
 */
#include "startup/DesktopNotices.h"

#include "common/AppState.h"
#include "common/OptionsModel.h"
#include "controls/SkinPictures.h"
#include "common/ServiceHosts.h"
#include "common/SettingsStore.h"
#include "controls/FormServices.h"
#include "mainwindow/frmBrowser.h"
#include "mainwindow/frmMenue.h"
#include "mainwindow/frmPopup.h"
#include "platform/SoundPlayer.h"
#include "publish/ListingClient.h"
#include "server/EngineNotices.h"

#include <QImage>

namespace {
// Reads the current texts from the settings on every call.
QString languageText(const QString &section, const QString &key) { return settings().texts.text(section, key); }

// Skin pictures come from the Bitmaps folder under the program path.
QImage skinPicture(const QString &name) { return readPictureFile(app().AppPath + QStringLiteral("/Bitmaps/") + name); }
} // namespace

DesktopNotices::DesktopNotices(std::unique_ptr<SoundBackend> sound)
    : m_sound(std::make_unique<SoundPlayer>(std::move(sound)))
{
}

DesktopNotices::~DesktopNotices()
{
    // Deleting a null pointer does nothing, so windows that were never built are harmless here.
    delete m_menu.data();
    delete m_popup.data();
}

frmPopup *DesktopNotices::popup() const { return m_popup.data(); }
frmMenue *DesktopNotices::menu() const { return m_menu.data(); }

void DesktopNotices::wireEngine(EngineNotices &notices)
{
    // The engine's sounds share this object's player, and its pop-up notice builds the pop-up if
    // needed.
    notices.onPlaySound = [this](const QString &path) { m_sound->play(path); };
    notices.onShowPopup = [this] { showPopup(); };
}

void DesktopNotices::wireMainHooks(MainHooks &hooks, std::function<void()> restoreMain)
{
    // Stored so that the tray menu, which may be built later, can restore the main window.
    m_restoreMain = std::move(restoreMain);
    hooks.loadPopup = [this] { loadPopup(); };
    hooks.showTrayMenu = [this](int x, int y) { showTrayMenu(QPoint(x, y)); };
    hooks.hideTrayMenu = [this] { hideTrayMenu(); };
    // These two capture nothing, so plain functions are wired.
    hooks.showSpeechEngines = &DesktopNotices::showSpeechEngines;
    hooks.languageText = &languageText;
}

void DesktopNotices::loadPopup()
{
    // Built only once; later calls keep the existing pop-up.
    if (m_popup)
        return;
    frmPopup::Env env;
    // The info text and the viewer-sound setting are read whenever the pop-up asks for them, so
    // later settings changes take effect.
    env.infoText = [] { return languageText(QStringLiteral("Tray_Popup"), QStringLiteral("Info")); };
    env.userSound = [] { return settings().mirror.UserSound; };
    env.playSound = [this](const QString &path) { m_sound->play(path); };
    env.skin = skinPicture(QStringLiteral("popup.png"));
    m_popup = new frmPopup(std::move(env));
    // Loaded and then hidden, so the pop-up appears only when ShowPopup is called.
    m_popup->Form_Load();
    m_popup->hide();
}

void DesktopNotices::showPopup()
{
    // Ensures the pop-up exists before it is shown.
    loadPopup();
    m_popup->ShowPopup();
}

void DesktopNotices::showTrayMenu(QPoint pointerPx)
{
    if (!m_menu) {
        frmMenue::Env env;
        // Wrapped so that an empty restore function does nothing when the menu asks for it.
        env.restoreMain = [this] {
            if (m_restoreMain)
                m_restoreMain();
        };
        env.text = &languageText;
        env.savePath = [] { return settings().mirror.SavePath; };
        env.homePage = [] { return ServiceHosts::read(app().IniFile).homePage(); };
        env.normal = skinPicture(QStringLiteral("traymenu.png"));
        env.highlighted = skinPicture(QStringLiteral("traymenu_hell.png"));
        m_menu = new frmMenue(std::move(env));
        m_menu->Form_Load();
    }
    // Places the menu at the pointer, given in pixels.
    m_menu->popupAt(pointerPx);
}

void DesktopNotices::hideTrayMenu()
{
    // Before the menu is first built, hiding does nothing.
    if (m_menu)
        m_menu->hide();
}

void DesktopNotices::showSpeechEngines(bool changed, const QStringList &voices)
{
    // An unchanged voice list leaves the options untouched.
    if (!changed)
        return;
    OptionsModel &model = settings().model();
    OptionControl *list = model.find(QStringLiteral("cmb_speakengines"));
    OptionControl *check = model.find(QStringLiteral("speakcheck"));
    if (list) {
        list->clear();
        for (const QString &voice : voices)
            list->addItem(voice);
    }
    // With no voices, the speech check box is cleared and both controls are disabled. With voices,
    // the first one is selected. Either control may be absent from the options model, and each
    // step skips a missing one.
    const bool any = !voices.isEmpty();
    if (!any && check)
        check->setValue(0);
    if (check)
        check->setEnabled(any);
    if (list) {
        list->setEnabled(any);
        if (any)
            list->setListIndex(0);
    }
}

frmBrowser *DesktopNotices::wireRequestWindow(WebRequestWindow &window, ListingEnv &listing, QWidget *mainWindow)
{
    // The main window is locked through the UiBusy flag while a listing request runs, and unlocked
    // afterwards.
    listing.lockForm = [mainWindow] { LockForm(mainWindow, &app().flags.UiBusy); };
    listing.unlockForm = [mainWindow] { UnlockForm(mainWindow, &app().flags.UiBusy); };
    // The caller receives the new browser window, which is built on the given request window.
    return new frmBrowser(window, mainWindow);
}
