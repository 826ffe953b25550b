#include "startup/WizardWiring.h"

#include "capture/FrameGrab.h"
#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/Ini.h"
#include "common/Language.h"
#include "common/OptionsModel.h"
#include "common/ServiceHosts.h"
#include "common/Services.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "common/Waits.h"
#include "platform/capture/DeviceCaptureControl.h"
#include "publish/WebRequests.h"
#include "server/NetUtils.h"
#include "engine/ServerControl.h"
#include "engine/ServerEngine.h"
#include "common/Messages.h"

#include <QFile>
#include <QRandomGenerator>

namespace {

// Reads a test picture the capture side wrote and removes the file again.
QImage takePicture(const QString &path)
{
    if (!QFile::exists(path))
        return {};
    QImage picture(path);
    QFile::remove(path);
    return picture;
}

QImage driverTestPicture(ServerEngine &engine)
{
    j9cap::CaptureControl &capture = engine.captureControl();
    const QString path = app().AppPath + QStringLiteral("/test1.bmp");
    capture.grabFrame();
    YieldOnce();
    capture.saveFrameAsBitmap(path);
    YieldOnce();
    return takePicture(path);
}

QImage captureTestPicture(ServerEngine &engine)
{
    AppFlags &flags = app().flags;
    // The live preview may want frames too; it keeps its wish after the test grab.
    const bool previewWanted = flags.PreviewWanted;
    flags.WizardTestGrab = true;
    flags.PreviewWanted = true;
    engine.frameGrab().GrabFrame();
    flags.WizardTestGrab = false;
    flags.PreviewWanted = previewWanted;
    return takePicture(app().AppPath + QStringLiteral("/test2.bmp"));
}

// The on-line check's page request. Its answer is not looked at; the request's own
// count-down stands in for the wait after it. Without the product's host nothing is sent.
void requestDummyPage(ServerEngine &engine)
{
    const ServiceHosts hosts = ServiceHosts::read(app().IniFile);
    if (!hosts.hasServiceHost())
        return;
    const int test = int(QRandomGenerator::global()->bounded(100000));
    constexpr int kThreeSecondsOfTicks = 6;
    engine.webRequests().hiddenRequest(hosts.dummyPage(test), kThreeSecondsOfTicks, hosts.dummyPage());
}

} // namespace

namespace WizardWiring {

WizardHooks hooks(ServerEngine &engine)
{
    WizardHooks h;
    // The settings load keeps no [wizard] texts in memory: the wizard reads its captions from
    // the language file itself, so an English program does not show the German design texts.
    h.languageText = [](const QString &section, const QString &key) {
        if (section.compare(QLatin1String("wizard"), Qt::CaseInsensitive) == 0) {
            const QString file = Language::filePath(app().AppPath, app().LanguageName);
            return file.isEmpty() ? QString() : ReadIni(file, section, key);
        }
        return settings().texts.text(section, key);
    };
    h.driverEntries = [] { return settings().model().c(QStringLiteral("cbDriver")).items(); };
    h.currentDriver = [&engine] { return engine.captureControl().driverIndex(); };
    h.selectDriver = [&engine](int index) {
        const j9cap::CaptureResult result = engine.captureControl().setDriverIndex(index);
        if (!result.ok)
            LogStatus(Messages::text("WizardDriverFailed", "Wizard: the driver could not be connected."));
        app().lblDriver.setText(engine.captureControl().driverName());
    };
    h.driverTestPicture = [&engine] { return driverTestPicture(engine); };
    h.captureTestPicture = [&engine] { return captureTestPicture(engine); };
    h.showFormatDialog = [&engine] { return engine.captureControl().showFormatDialog(); };
    h.requestDummyPage = [&engine] { requestDummyPage(engine); };
    h.isOnline = [] { return IsOnline(); };
    h.localAddresses = [&engine](int &selected) {
        engine.netUtils().DnsCheckWizard();
        selected = engine.networkControls().selectedWizardAddress();
        return engine.networkControls().wizardAddresses();
    };
    h.internetAddress = [&engine] { return engine.netUtils().FindInternetIP(); };
    h.internetLookupAvailable = [] {
        const ServiceHosts hosts = ServiceHosts::read(app().IniFile);
        return !hosts.addressPage(0).isEmpty() || !hosts.whatIsMyIpPage(0).isEmpty();
    };
    h.saveSettings = [] { SaveSettings(true); };
    h.wizardexit = [&engine] { engine.serverControl().wizardexit(); };
    return h;
}

} // namespace WizardWiring
