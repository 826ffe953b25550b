/*
 * Installs the options password prompt into the settings hooks, builds the view's hooks from
 * main-window and engine calls, creates the OptionsView inside the options panel, gives it page
 * factories that run later, and routes the main window's option hooks to the view. The steps
 * depend on their order: the view must exist before the pages and window hooks are wired, because
 * both capture and call `m_view`. Every lambda captures `this` or references to engine parts, so
 * this object and the engine have to outlive the view's calls. The destructor detaches both
 * settings hooks that hold `this`.
 */
#include "startup/OptionsWiring.h"

#include "capture/DriverControl.h"
#include "common/SettingsStore.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SkinButton.h"
#include "mainwindow/frmLogin.h"
#include "mainwindow/options/CameraPage.h"
#include "mainwindow/options/OptionsView.h"
#include "mainwindow/options/HelpPage.h"
#include "mainwindow/options/HoverHelp.h"
#include "mainwindow/options/ScriptsPage.h"
#include "mainwindow/options/ServerPage.h"
#include "publish/ListingPage.h"
#include "publish/Publisher.h"

#include <QFileDialog>
#include "platform/capture/DeviceCaptureControl.h"
#include "platform/speech/Speech.h"
#include "server/NetUtils.h"
#include "engine/ServerEngine.h"
#include "common/PasswordGates.h"
#include "mainwindow/OverlayPageWidget.h"
#include "mainwindow/Vorschau.h"
#include "startup/OverlayEditor.h"
#include "common/Services.h"

OptionsWiring::OptionsWiring(MainWindow &window, ServerEngine &engine, OverlayEditor *overlays)
    : m_window(window), m_engine(engine), m_overlays(overlays)
{
    // The password window answers both gates; the decision stays with PasswordGates.
    settings().hooks.askPassword = [this](const frmLogin::Accepts &accepts) -> std::optional<QString> {
        // The login window is made on the first request only, parented to the main window and
        // owned by `m_login`; later requests reuse the same window.
        if (!m_login)
            m_login = std::make_unique<frmLogin>(&m_window);
        return m_login->ask(accepts);
    };

    OptionsViewHooks h;
    h.showViewControls = [this](bool options) { m_window.showViewControls(options); };
    // The driver places its capture window first, then the main window moves its own capture
    // widget with the same `big` flag.
    h.placeCaptureWindow = [this, &engine](bool big) {
        engine.driverControl().PlaceCaptureWindow(big);
        m_window.placeCaptureWidget(big);
    };
    h.driverOk = [&engine] { return engine.driverControl().DriverOk; };
    h.showStartScreen = [this] { m_window.ShowStartScreen(); };
    h.speak = [&engine](const QString &text) { engine.speech().Speak(text); };
    h.checkOptionsPassword = [] { return CheckOptionsPassword(); };
    h.showMenuItemNormal = [this](int index) { m_window.showMenuItemNormal(index); };
    h.showHandleNormal = [this](bool camera) { m_window.showHandleNormal(camera); };
    // `m_view` is a plain pointer; the options panel is its Qt parent, and nothing here deletes
    // it.
    m_view = new OptionsView(settings().model(), h, m_window.optionsPanel());
    // This must come after the view exists, because the page set-up ends by handing the factories
    // to `m_view`.
    wirePages(engine);
    // The panel's own menu items stay in front of the page area.
    m_view->lower();
    m_view->show();
    // This runs last: the window hooks it installs call straight into `m_view` and the finished
    // page wiring.
    wireWindowHooks();
}

OptionsWiring::~OptionsWiring()
{
    // `setOptionsView` is left callable as a no-op, while `askPassword` is emptied. Either way, no
    // hook keeps the `this` of a destroyed object.
    settings().hooks.setOptionsView = [](bool) {};
    settings().hooks.askPassword = {};
}

void OptionsWiring::wirePages(ServerEngine &engine)
{
    OptionsModel &model = settings().model();
    CameraPageHooks cam;
    DriverControl &driver = engine.driverControl();
    // The driver list needs a picture to draw its monitor text on. This 320×240 one is scratch: it
    // is discarded when the lambda returns and never shown on the camera page.
    cam.fillDriverList = [this] { QImage monitor(320, 240, QImage::Format_RGB32); m_window.hooks().FillDriverList(monitor); };
    cam.currentDriverIndex = [&engine] { return engine.captureControl().driverIndex(); };
    cam.cbDriver_Click = [&driver](int index) { driver.cbDriver_Click(index); };
    cam.chkPreview_Click = [&driver](int v) { driver.chkPreview_Click(v); };
    cam.chkStretch_Click = [&driver](int v) { driver.chkStretch_Click(v); };
    cam.chkCenter_Click = [&driver](int v) { driver.chkCenter_Click(v); };
    cam.cmdVideoFormat_Click = [&driver] { driver.cmdVideoFormat_Click(); };
    cam.cmdVideoSource_Click = [&driver] { driver.cmdVideoSource_Click(); };
    cam.cmdVideoDisplay_Click = [&driver] { driver.cmdVideoDisplay_Click(); };
    cam.setPreviewRate = [&engine](int rate) { engine.captureControl().setPreviewRate(rate); };

    ServerPageHooks srv;
    srv.isOnline = [] { return IsOnline(); };
    srv.dnsCheck = [&engine] { engine.netUtils().DnsCheck(); };
    srv.getSecondIp = [&engine] { engine.netUtils().get_sec_ip_Click(); };
    srv.speechAvailable = [&engine] { return engine.speech().SpeechAvailable(); };

    ListingPage &listing = engine.listingPage();
    Publisher &publisher = engine.publisher();
    // A chooser set elsewhere is kept. The one installed here returns `current` when the dialog is
    // cancelled (empty result), so a cancel keeps the previous file.
    if (!publisher.env().chooseFile)
        publisher.env().chooseFile = [this](const QString &filter, const QString &current) {
            const QString chosen = QFileDialog::getOpenFileName(&m_window, QString(), current, filter);
            return chosen.isEmpty() ? current : chosen;
        };
    ScriptsPageHooks scr;
    scr.scripttab_Click = [&listing](int tab) { listing.scripttab_Click(tab); };
    scr.high_default_btn_Click = [&listing](int index) { listing.high_default_btn_Click(index); };
    scr.high_userakt_btn_Click = [&listing] { listing.high_userakt_btn_Click(); };
    scr.high_vorschau_btn_Click = [&listing] { listing.high_vorschau_btn_Click(); };
    scr.high_Camtest_btn_Click = [&listing] { listing.high_Camtest_btn_Click(); };
    scr.asFlatCommand1_Click = [&listing] { listing.asFlatCommand1_Click(); };
    scr.fast_vorschau_btn_Click = [&publisher](const QString &box) { publisher.fast_vorschau_btn_Click(box); };
    scr.fast_Camtest_btn_Click = [&publisher](const QString &box) { publisher.fast_Camtest_btn_Click(box); };
    scr.std_vorschau_btn_Click = [&publisher](const StandardScriptInputs &in) { publisher.std_vorschau_btn_Click(in); };
    scr.std_Camtest_btn_Click = [&publisher](const QString &box) { publisher.std_Camtest_btn_Click(box); };
    scr.standard_txtbtn_ButtonClick = [&publisher](int index, const QString &text) {
        return publisher.standard_txtbtn_ButtonClick(index, text);
    };

    // The slots are fixed: 0 camera, 1 scripts, 2 server, 3 overlay, 4 help. The hook structs are
    // captured by value so the factories still hold them after this function returns; the model is
    // captured by reference.
    std::array<OptionsView::PageFactory, OptionsView::kPageCount> pages;
    pages[0] = [&model, cam](QWidget *parent) { return new CameraPage(model, cam, parent); };
    pages[1] = [&model, scr](QWidget *parent) { return new ScriptsPage(model, scr, parent); };
    pages[2] = [&model, srv](QWidget *parent) { return new ServerPage(model, srv, parent); };
    // Without an overlay editor the slot gets a placeholder page. Otherwise, each time the factory
    // runs it re-centres the editor's dialogs on the main window before building the page.
    pages[3] = [this](QWidget *parent) -> OptionPage * {
        if (!m_overlays)
            return makePlaceholderPage(parent, QStringLiteral("Overlay"));
        m_overlays->setDialogParent(&m_window);
        // F1 in the preview does what F1 in the main window does: the help page, through the
        // options gate.
        m_overlays->preview().setOpenHelp([this] { m_window.Form_KeyDown(112); });
        return m_overlays->createPage(parent);
    };
    // The help page's speech goes through the engine's speech, the same way as the view's own
    // `speak` hook.
    pages[4] = [&model, &engine](QWidget *parent) {
        return new HelpPage(model, [&engine](const QString &text) { engine.speech().Speak(text); }, parent);
    };
    // Nobody sees the pages before the options open, and the start screen's long wait has
    // time to spare: they are made there, or at once when the options open before. Hover help
    // covers the pages, so it follows them.
    m_view->buildPagesLater(pages, [this] { HoverHelp::attach(m_view); });
}

void OptionsWiring::wireWindowHooks()
{
    MainHooks &hooks = m_window.hooks();
    hooks.OpenOptionsWithPassword = [this] { m_view->OpenOptionsWithPassword(); };
    hooks.pic_menue_Click = [this](int page) { m_view->pic_menue_Click(page); };
    hooks.options_MouseDown = [this] { m_view->options_MouseDown(); };
    hooks.camera_MouseDown = [this] { m_view->camera_MouseDown(); };
    hooks.camera_Click = [this] { m_view->camera_Click(); };
    // The engine is captured through `m_engine` by reference, so the hook reads the capture
    // control's live preview state at each call.
    hooks.capturePreviewOn = [&engine = m_engine] { return engine.captureControl().preview(); };
    // Each idle call lets the view build a further slice of the pending pages.
    hooks.idleWork = [this] { m_view->buildPagesInSlices(); };
    // Menu items are looked up as "pic_menue(0)", "pic_menue(1)" and so on; a missing item is
    // skipped. `m_view` is the connection's context object, so the connection goes when the view
    // is destroyed. Only entering an item changes the page; leaving it does nothing.
    for (int i = 0; i < OptionsView::kPageCount; ++i)
        if (SkinButton *item = m_window.findChild<SkinButton *>(QStringLiteral("pic_menue(%1)").arg(i)))
            QObject::connect(item, &SkinButton::hoverChanged, m_view, [this, i](bool inside) {
                if (inside)
                    m_view->pic_menue_Change(i);
            });
    // The window starts with the view controls in their non-options state.
    m_window.showViewControls(false);
    // The settings load shows the camera view while it settles the language of a first run.
    settings().hooks.setOptionsView = [this](bool options) { m_view->SetOptionsView(options); };
}
