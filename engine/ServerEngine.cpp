/*
 * Builds the server's engine parts in a fixed order and wires them together with lambdas that
 * capture this, so the parts reach one another only through the engine's members and read them
 * when called. Each build step runs only after the steps whose parts it uses right away: the frame
 * grab before the frame source, the picture server before the notices and the network attach to
 * it, and everything before the start/stop control that takes them as parts. installSettingsHooks
 * saves the previous settings hooks before replacing three of them. The destructor puts those
 * hooks back and resets the parts roughly in reverse build order. refreshSettings copies the
 * stored values into each part again whenever the meter-layout hook runs.
 */
#include "engine/ServerEngine.h"

#include "capture/DriverControl.h"
#include "capture/FrameGrab.h"
#include "capture/ImagingObjects.h"
#include "capture/MotionDetector.h"
#include "capture/PictureSaving.h"
#include "common/AppState.h"
#include "common/AtomicWrite.h"
#include "common/EventLog.h"
#include "common/ServiceHosts.h"
#include "common/Services.h"
#include "common/SettingsStore.h"
#include "platform/DialupNmcli.h"
#include "platform/capture/DeviceCaptureControl.h"
#include "platform/speech/Speech.h"
#include "publish/ExitNotices.h"
#include "publish/ListingClient.h"
#include "publish/Publisher.h"
#include "publish/Templates.h"
#include "publish/WebRequestHidden.h"
#include "publish/WebRequestWindow.h"
#include "publish/WebRequests.h"
#include "server/EngineFrameSource.h"
#include "server/EngineSettings.h"
#include "publish/ListingAccountFlow.h"
#include "publish/ListingPage.h"
#include "publish/ListingRequestsAdapter.h"
#include "server/NetUtils.h"
#include "server/PictureServer.h"
#include "engine/ServerControl.h"
#include "common/Messages.h"

#include <QDir>

namespace {

// Looks the key up in the loaded language texts; it is handed by address to the driver, network
// and publisher as their languageText, so it must stay a free function.
QString languageText(const QString &section, const QString &key)
{
    return settings().texts.text(section, key);
}

// The lambdas below call this when they run, not when they are built, so they see values from any
// later load of the settings.
const SettingsMirror &mirror() { return settings().mirror; }

} // namespace

ServerEngineOptions ServerEngineOptions::system()
{
    ServerEngineOptions o;
    // Both factories run once, inside the constructor's buildNotices and buildNetwork.
    o.speechBackend = [] { return createEspeakBackend(); };
    o.dialup = [] { return std::make_unique<DialupNmcli>(); };
    // As many connections as the open-file limit holds (the program raises it at start).
    o.limits = o.limits.sizedToOpenFiles();
    return o;
}

ServerEngine::ServerEngine(ServerEngineOptions options, QObject *parent) : QObject(parent)
{
    buildCapture(options);
    buildFrameRoad();
    buildServer(options);
    buildNotices(options);
    buildNetwork(options);
    buildPublishing();
    buildControl();
    // Must run before refreshSettings, which falls back on m_previousHooks.defaultOfflinePicture,
    // and m_previousHooks is only filled here.
    installSettingsHooks();
    refreshSettings();
}

ServerEngine::~ServerEngine()
{
    // The hooks and the listing requests point into this engine; they go first.
    settings().setListing(nullptr);
    // Restores every hook this engine overwrote, including defaultOfflinePicture, which
    // refreshSettings set, so no hook keeps calling into a destroyed engine.
    SettingsHooks &hooks = settings().hooks;
    hooks.pruneSavedPictures = m_previousHooks.pruneSavedPictures;
    hooks.layoutStatusMeters = m_previousHooks.layoutStatusMeters;
    hooks.importOverlayPicture = m_previousHooks.importOverlayPicture;
    hooks.defaultOfflinePicture = m_previousHooks.defaultOfflinePicture;
    // Both timers stop while every part still exists.
    m_server->capture().Timer1().stop();
    m_server->Timer2().stop();
    // The control goes first because its parts hold raw pointers to the server, network,
    // publisher, listing, exit notices and motion detector.
    m_control.reset();
    m_listingRequests.reset();
    m_listingPage.reset();
    m_listingAccount.reset();
    m_listing.reset();
    m_exitNotices.reset();
    m_publisher.reset();
    m_net.reset();
    m_dialup.reset();
    m_web.reset();
    // The server drops its notices before m_speech goes, since m_notices.onSpeak calls m_speech.
    m_server->setNotices(nullptr);
    m_speech.reset();
    // The server is detached from its frame source before either is reset.
    m_server->setFrameSource(nullptr);
    m_server.reset();
    m_frameSource.reset();
    m_driver.reset();
    m_motion.reset();
    m_saving.reset();
    m_frameGrab.reset();
    m_captureSettings.reset();
    m_capture.reset();
}

void ServerEngine::buildCapture(const ServerEngineOptions &options)
{
    m_capture = j9cap::DeviceCaptureControl::createSystem(options.captureDeviceDir);
    InitImages(imagingObjects());
}

void ServerEngine::buildFrameRoad()
{
    ImagingObjects &objects = imagingObjects();
    // Shared by reference with the frame grab and the driver; refreshSettings assigns into this
    // object rather than replacing it, so both keep seeing the current values.
    m_captureSettings = std::make_unique<CaptureSettings>();
    m_frameGrab = std::make_unique<FrameGrab>(*m_capture, *m_captureSettings);
    m_frameGrab->setImages(&objects.FrameImage, &objects.PreviewImage);

    m_saving = std::make_unique<PictureSaving>();
    // m_frameSource is only made in buildServer; this works because the lambda runs after
    // construction, not during it.
    m_saving->exportJpeg = [this](int quality) { return m_frameSource->currentJpeg(quality); };
    m_saving->playSound = [this](const QString &path) { m_notices.playSound(path); };
    m_motion = std::make_unique<MotionDetector>();
    m_motion->saveCurrentPicture = [this] { m_saving->SaveCurrentPicture(); };
    m_motion->playAlertSound = [this](bool play) { m_saving->PlayAlertSound(play); };

    FrameGrabHooks &hooks = m_frameGrab->hooks();
    hooks.applyOverlays = [this](const QString &mode) {
        // Read on every call, so a changed pixel scale applies from the next frame on.
        m_overlayEnvironment.twipsPerPixelX = settings().hooks.twipsPerPixelX();
        return ApplyOverlays(mode, imagingObjects(), overlaySettingsFromStore(), m_overlayEnvironment);
    };
    hooks.detectMotion = [this] { m_motion->DetectMotion(imagingObjects().FrameImage.image()); };
    hooks.saveCurrentPicture = [this] { m_saving->SaveCurrentPicture(); };

    m_driver = std::make_unique<DriverControl>(*m_capture, *m_captureSettings);
    m_driver->hooks().languageText = &languageText;
}

void ServerEngine::buildServer(const ServerEngineOptions &options)
{
    m_frameSource = std::make_unique<EngineFrameSource>([this] { return m_frameGrab->GrabFrame(); },
                                                        imagingObjects().FrameImage);
    m_server = std::make_unique<PictureServer>(&SystemClock::shared(), options.limits);
    m_server->setFrameSource(m_frameSource.get());
    m_server->capture().setEncodeOnWorker(true);
}

void ServerEngine::buildNotices(const ServerEngineOptions &options)
{
    // With no factory Speech gets nullptr, and a factory may return nullptr too; both mean no
    // speech.
    m_speech = std::make_unique<Speech>(options.speechBackend ? options.speechBackend() : nullptr);
    m_notices.onSpeak = [this](const QString &text) { m_speech->Speak(text); };
    m_server->setNotices(&m_notices);
}

void ServerEngine::buildNetwork(const ServerEngineOptions &options)
{
    m_web = std::make_unique<WebRequests>();
    m_dialup = options.dialup ? options.dialup() : nullptr;
    // A factory that is missing or returns nullptr still leaves NetworkManager's client, so
    // m_dialup is never null after this.
    if (!m_dialup)
        m_dialup = std::make_unique<DialupNmcli>();
    m_net = std::make_unique<NetUtils>(*m_web, m_netSettings, m_netControls, *m_dialup);
    NetUtilsHooks hooks;
    // m_control is only built in buildControl; these hooks must not run before construction ends.
    hooks.stopWebcam = [this] { m_control->StopWebcam(); };
    hooks.startWebcam = [this] { m_control->StartWebcam(); };
    hooks.languageText = &languageText;
    hooks.hostAddresses = options.hostAddresses;
    m_net->setHooks(std::move(hooks));
    // Maps the server's int flag to a bool: 0 is an automatic check, any other value a manual one.
    m_server->setCheckIp([this](int manual) { m_net->CheckIP(manual != 0); });
}

void ServerEngine::buildPublishing()
{
    PublishEnv env;
    env.serverPort = [] { return mirror().ServerPort; };
    env.captureWidth = [this] { return m_driver->CaptureWidth(); };
    env.captureHeight = [this] { return m_driver->CaptureHeight(); };
    env.isOnline = [] { return settings().hooks.isOnline(); };
    env.showMessages = [] { return mirror().ShowMessages == 1; };
    env.text = &languageText;
    env.shellOpen = [](const QString &target) { ShellOpen(target); };
    m_publisher = std::make_unique<Publisher>(std::move(env));

    // The listing client reads the service host, the machine id and the stored listing values
    // itself; the engine adds the request window and the frame size.
    ListingEnv listing;
    listing.fetchTitle = ListingEnv::throughRequestWindow(m_web->window());
    // Made before the sendAtExit lambda that calls it, and handed to the control as
    // parts.exitNotices.
    m_exitNotices = std::make_unique<ExitNotices>(&m_web->network());
    listing.sendAtExit = [this](const QString &url, const QString &what) { m_exitNotices->send(url, what); };
    listing.captureWidth = [this] { return m_driver->CaptureWidth(); };
    listing.captureHeight = [this] { return m_driver->CaptureHeight(); };
    m_listing = std::make_unique<ListingClient>(std::move(listing), ListingPage::boxAccess(settings().model()));
    m_listingAccount = std::make_unique<ListingAccountFlow>(*m_listing, settings().model());
    m_listingPage = std::make_unique<ListingPage>(*m_listing, *m_listingAccount, settings().model());
    // The page's handlers follow the model from now on, so a load runs them as the controls'
    // own events would.
    m_listingPage->connectModel();
    m_listingRequests = std::make_unique<ListingRequestsAdapter>(*m_listing);
    // Registered globally; the destructor clears it before anything else, since it points into
    // m_listing.
    settings().setListing(m_listingRequests.get());
}

void ServerEngine::buildControl()
{
    m_control = std::make_unique<ServerControl>();
    ServerControlParts parts;
    parts.server = m_server.get();
    parts.net = m_net.get();
    parts.publisher = m_publisher.get();
    parts.listing = m_listing.get();
    parts.exitNotices = m_exitNotices.get();
    parts.motion = m_motion.get();
    parts.speak = [this](const QString &text) { m_speech->Speak(text); };
    parts.stopHiddenBrowser = [this] { m_web->hidden().abandon(); };
    m_control->setParts(std::move(parts));
    // Forwards the control's tray state (1 running, 0 stopped) to the notices, which the windows
    // read.
    connect(m_control.get(), &ServerControl::trayStateChanged, this,
            [this](int state) { m_notices.setTrayState(state); });
}

void ServerEngine::installSettingsHooks()
{
    SettingsHooks &hooks = settings().hooks;
    // Copied before any hook is replaced, so the destructor can restore the previous ones.
    m_previousHooks = hooks;
    hooks.pruneSavedPictures = [this] {
        // The load has settled the picture folder just before it asks for the pruning.
        m_saving->setSettings(savingSettingsFromStore());
        // Tidying runs only on loads before app().flags.MainActivated is set, not on later loads;
        // pruning runs on every load.
        if (!app().flags.MainActivated)
            tidyAtStartUp();
        m_saving->PruneSavedPictures();
    };
    hooks.layoutStatusMeters = [this] {
        // Every part's settings are refreshed before the meters are laid out from the same stored
        // values.
        refreshSettings();
        layoutMeters();
    };
    hooks.importOverlayPicture = [](const QString &path) {
        const ImgxStatus status = imagingObjects().OverlayImage.importFile(path);
        // A failed import is logged with its path, and the false result goes back to the caller.
        if (!status.ok())
            LogStatus(Messages::text("OverlayNotLoaded", "overlay picture not loaded: %1").arg(path));
        return status.ok();
    };
}

void ServerEngine::tidyAtStartUp()
{
    // A kill between a page's or a picture's write and its rename leaves the hidden temporary
    // file; nothing else ever removes it. The served folder also gets its style sheet back
    // when it was cleared, before any page links it.
    const QString pages = app().AppPath + QStringLiteral("/htdocs/temp");
    // Both the page folder and the picture folder are searched; an empty save path is skipped, so
    // no leftovers are looked for in it.
    for (const QString &folder : {pages, m_saving->savePath()}) {
        if (folder.isEmpty())
            continue;
        for (const QString &name : AtomicWrite::removeLeftoversIn(folder))
            LogStatus(Messages::text("WriteLeftoverRemoved", "Removed the leftover of an interrupted write: %1")
                          .arg(QDir(folder).filePath(name)));
    }
    // Runs after the leftovers are removed.
    Templates::restoreStyleSheet(app().AppPath);
}

void ServerEngine::refreshSettings()
{
    *m_captureSettings = captureSettingsFromStore();
    m_server->setSettings(serverSettingsFromStore());
    m_motion->setSettings(motionSettingsFromStore());
    m_saving->setSettings(savingSettingsFromStore());
    m_speech->SpeechOn = mirror().SpeechOn;
    m_speech->SpeakerIndex = mirror().SpeakerIndex;
    // The listing entry's default off-line picture lives on the configured service host.
    const QString offline = ServiceHosts::read(app().IniFile).offlinePicture();
    // An empty offline-picture entry keeps the value the hook had before installation; a non-empty
    // one, taken from the ini file's service hosts, replaces it.
    settings().hooks.defaultOfflinePicture =
        offline.isEmpty() ? m_previousHooks.defaultOfflinePicture : offline;
}

void ServerEngine::layoutMeters()
{
    const SettingsMirror &m = mirror();
    // The width is 0 until the window calls setMotionMeterWidthTwips, so an earlier load lays the
    // meters out with a zero-width motion meter.
    m_meterLayout = LayoutStatusMeters(m.SavePicture, m.Movement, m.MovementPerCent, m_motionMeterWidthTwips);
    emit meterLayoutChanged();
}

// These pass through to the global settings, the app log and the picture server, so their
// lifetimes are those objects', not the engine's.
OptionsModel &ServerEngine::optionsModel() { return settings().model(); }
EventLog &ServerEngine::eventLog() { return app().log(); }
StatusMeters &ServerEngine::meters() { return m_server->meters(); }
ViewerListModel &ServerEngine::viewerList() { return m_server->viewerList(); }
