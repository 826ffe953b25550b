#pragma once
// The desktop side of the server's notices: the sound player behind the engine's sound hook,
// the new-viewer pop-up `frmPopup` behind its pop-up hook, the tray menu `frmMenue`, and the
// speech engine's voices on the server page. The program's wiring point builds one and lets
// it fill the main window's hooks; tests build it over a fake engine part or two.

#include "mainwindow/MainHooks.h"

#include <QPointer>
#include <functional>
#include <memory>

class EngineNotices;
class QWidget;
class WebRequestWindow;
class frmBrowser;
struct ListingEnv;
class MainWindow;
class SoundBackend;
class SoundPlayer;
class frmMenue;
class frmPopup;

class DesktopNotices {
public:
    explicit DesktopNotices(std::unique_ptr<SoundBackend> sound);
    ~DesktopNotices();

    // The engine's pop-up and sound hooks.
    void wireEngine(EngineNotices &notices);
    // The main window's pop-up, tray menu and voice-list hooks; `restoreMain` runs the
    // window's restore (Tray1_RestoreClick).
    void wireMainHooks(MainHooks &hooks, std::function<void()> restoreMain);

    void loadPopup();
    void showPopup();
    void showTrayMenu(QPoint pointerPx);
    void hideTrayMenu();

    SoundPlayer &sound() { return *m_sound; }
    frmPopup *popup() const;
    frmMenue *menu() const;

    // Fills `cmb_speakengines` and `speakcheck` of the options model.
    static void showSpeechEngines(bool changed, const QStringList &voices);
    // The request window `frmBrowser` over the main window, showing a listing request's
    // count-down and Cancel, and the main window's lock while a listing request runs (so that
    // no stop slips in between a start and its announcement). The window belongs to mainWindow.
    static frmBrowser *wireRequestWindow(WebRequestWindow &window, ListingEnv &listing, QWidget *mainWindow);

private:
    std::unique_ptr<SoundPlayer> m_sound;
    std::function<void()> m_restoreMain;
    QPointer<frmPopup> m_popup;
    QPointer<frmMenue> m_menu;
};
