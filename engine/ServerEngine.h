#pragma once
// The server's one wiring point for its engine: it builds, in this order, the capture control,
// the imaging objects, the frame grab with motion detection and saving, the driver control,
// the picture server with its camera, the notices and speech, the web requests, the network
// utilities, the page scripts, the listing client and the start/stop control, and tears them
// down in reverse. It fills the settings hooks it serves and refreshes every part's settings
// after each load of the settings. No widgets: the windows take the parts from the accessors
// and set the seams (pop-up, sound, tray, file chooser, form lock, window visibility).

#include "capture/MotionMeterLayout.h"
#include "capture/Overlays.h"
#include "common/SettingsHooks.h"
#include "server/EngineNotices.h"
#include "server/MirrorNetworkSettings.h"
#include "server/ModelNetworkControls.h"
#include "server/ServerSettings.h"

#include <QObject>
#include <functional>
#include <memory>

namespace j9cap {
class DeviceCaptureControl;
}
class Dialup;
class DriverControl;
class EngineFrameSource;
class EventLog;
class ExitNotices;
class FrameGrab;
class ListingClient;
class ListingRequestsAdapter;
class ListingAccountFlow;
class ListingPage;
class MotionDetector;
class NetUtils;
class OptionsModel;
class PictureSaving;
class PictureServer;
class Publisher;
class ServerControl;
class Speech;
class SpeechBackend;
class StatusMeters;
class ViewerListModel;
class WebRequests;
struct CaptureSettings;

struct ServerEngineOptions {
    // Where the cameras are looked for; the test pattern follows them unless switched off.
    QString captureDeviceDir = QStringLiteral("/dev");
    // The speech engine; empty, or a factory that returns nullptr: no speech.
    std::function<std::unique_ptr<SpeechBackend>()> speechBackend;
    // The dial-up entries; empty: NetworkManager's client.
    std::function<std::unique_ptr<Dialup>()> dialup;
    // The computer's IPv4 addresses; empty: the interfaces'.
    std::function<QStringList()> hostAddresses;
    ConnectionLimits limits;

    // The program's defaults: eSpeak NG and NetworkManager.
    static ServerEngineOptions system();
};

class ServerEngine : public QObject {
    Q_OBJECT
public:
    explicit ServerEngine(ServerEngineOptions options = ServerEngineOptions::system(), QObject *parent = nullptr);
    ~ServerEngine() override;

    // Makes every part's settings from the stored values again. Runs at the end of every
    // LoadSettings through the meter-layout hook; callable at any time.
    void refreshSettings();

    // The width of the motion meter, for the meter layout (the window knows it).
    void setMotionMeterWidthTwips(int twips) { m_motionMeterWidthTwips = twips; }
    const StatusMeterLayout &meterLayout() const { return m_meterLayout; }

    // For the windows.
    OptionsModel &optionsModel();
    EventLog &eventLog();
    StatusMeters &meters();
    ViewerListModel &viewerList();
    j9cap::DeviceCaptureControl &captureControl() { return *m_capture; }
    DriverControl &driverControl() { return *m_driver; }
    FrameGrab &frameGrab() { return *m_frameGrab; }
    MotionDetector &motion() { return *m_motion; }
    PictureSaving &saving() { return *m_saving; }
    PictureServer &pictureServer() { return *m_server; }
    ServerControl &serverControl() { return *m_control; }
    Speech &speech() { return *m_speech; }
    EngineNotices &notices() { return m_notices; }
    WebRequests &webRequests() { return *m_web; }
    NetUtils &netUtils() { return *m_net; }
    ModelNetworkControls &networkControls() { return m_netControls; }
    Publisher &publisher() { return *m_publisher; }
    ListingClient &listingClient() { return *m_listing; }
    ListingAccountFlow &listingAccount() { return *m_listingAccount; }
    ListingPage &listingPage() { return *m_listingPage; }
    const CaptureSettings &captureSettings() const { return *m_captureSettings; }

signals:
    // The meters were laid out again (after a load of the settings); read meterLayout().
    void meterLayoutChanged();

private:
    void buildCapture(const ServerEngineOptions &options);
    void buildFrameRoad();
    void buildServer(const ServerEngineOptions &options);
    void buildNotices(const ServerEngineOptions &options);
    void buildNetwork(const ServerEngineOptions &options);
    void buildPublishing();
    void buildControl();
    void installSettingsHooks();
    void tidyAtStartUp();
    void layoutMeters();

    // In build order; members are destroyed in reverse.
    std::unique_ptr<j9cap::DeviceCaptureControl> m_capture;
    std::unique_ptr<CaptureSettings> m_captureSettings;
    std::unique_ptr<FrameGrab> m_frameGrab;
    std::unique_ptr<PictureSaving> m_saving;
    std::unique_ptr<MotionDetector> m_motion;
    std::unique_ptr<DriverControl> m_driver;
    std::unique_ptr<EngineFrameSource> m_frameSource;
    std::unique_ptr<PictureServer> m_server;
    std::unique_ptr<Speech> m_speech;
    EngineNotices m_notices;
    std::unique_ptr<WebRequests> m_web;
    MirrorNetworkSettings m_netSettings;
    ModelNetworkControls m_netControls;
    std::unique_ptr<Dialup> m_dialup;
    std::unique_ptr<NetUtils> m_net;
    std::unique_ptr<Publisher> m_publisher;
    std::unique_ptr<ListingClient> m_listing;
    std::unique_ptr<ExitNotices> m_exitNotices;
    std::unique_ptr<ListingAccountFlow> m_listingAccount;
    std::unique_ptr<ListingPage> m_listingPage;
    std::unique_ptr<ListingRequestsAdapter> m_listingRequests;
    std::unique_ptr<ServerControl> m_control;

    OverlayEnvironment m_overlayEnvironment;
    SettingsHooks m_previousHooks;
    StatusMeterLayout m_meterLayout;
    int m_motionMeterWidthTwips = 0;
};
