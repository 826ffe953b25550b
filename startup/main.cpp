// J9_Server: the webcam server program. This file is the one wiring point of the program: it
// builds the engine parts, the main window and the start-up in order and ties them together.
#include "common/AppPaths.h"
#include "common/AppState.h"
#include "common/PasswordGates.h"
#include "common/QtTranslations.h"
#include "common/Registry.h"
#include "common/Services.h"
#include "common/SettingsStore.h"
#include "mainwindow/CapturePreview.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TrayIcon.h"
#include "platform/SoundPlayer.h"
#include "platform/Autostart.h"
#include "platform/capture/DeviceCaptureControl.h"
#include "platform/speech/Speech.h"
#include "engine/ServerControl.h"
#include "engine/ServerEngine.h"
#include "server/ServerSettings.h"
#include "server/ViewerListModel.h"
#include "server/StatusMeters.h"
#include "publish/ListingClient.h"
#include "publish/WebRequests.h"
#include "startup/DesktopNotices.h"
#include "startup/OverlayEditor.h"
#include "startup/OptionsWiring.h"
#include "startup/ServerWiring.h"
#include "startup/SettingsWiring.h"
#include "startup/StartupSequence.h"
#include "startup/TermSignal.h"
#include "startup/WidgetPrompts.h"
#include "startup/WizardWiring.h"
#include "startup/frmWizard_D.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <memory>

namespace {
// What the main window uses of the engine. Parts not listed keep MainHooks' safe defaults.
MainHooks mainHooks(ServerEngine &engine, DesktopNotices &notices, std::unique_ptr<MainWindow> &mainWindow,
                    bool &exitRequested)
{
    MainHooks hooks;
    SettingsWiring::wire(hooks, engine.speech());
    ServerWiring::wire(hooks, engine);
    notices.wireMainHooks(hooks, [&mainWindow] {
        if (mainWindow)
            mainWindow->Tray1_RestoreClick();
    });
    // Without a user at the display (J9_PROMPTS=auto) there is nobody to read it.
    hooks.ShowReadme = [] {
        if (qEnvironmentVariable("J9_PROMPTS") != QStringLiteral("auto"))
            ShowReadme();
    };
    // The wizard rewrites every setting, so it sits behind the options password.
    hooks.wizard_Click = [&engine] {
        if (CheckOptionsPassword())
            engine.serverControl().Command1_Click();
    };
    // The exit may come while the start-up still runs its own event processing, before the
    // event loop exists; the flag ends the program there too.
    hooks.endProgram = [&exitRequested] {
        exitRequested = true;
        QCoreApplication::exit(0);
    };
    return hooks;
}
} // namespace

int main(int argc, char *argv[])
{
    // A server of thousands of connections needs a descriptor each: the most the system allows.
    raiseOpenFileLimit();
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("J9_Server"));
    QApplication::setQuitOnLastWindowClosed(false);

    const QString exeDir = QCoreApplication::applicationDirPath();
    const AppPaths::Resolution where = AppPaths::resolve(exeDir, AppPaths::defaultShareDirs(exeDir));
    if (!where.error.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("J9 Server"), where.error);
        return 1;
    }
    AppState &state = app();
    state.setAppPath(where.appPath);
    state.CommandLine = QCoreApplication::arguments().mid(1).join(u' ');

    // Qt's own buttons and dialogs speak the language that each settings load chooses.
    QtTranslations qtTexts;
    qtTexts.followLanguageLoads();

    XdgAutostart autostart;
    Registry::setAutostartEntry(&autostart);

    // J9_PROMPTS=auto answers every question with its safe choice instead of a box that
    // nobody could close (end-to-end tests, a display without a user).
    WidgetPrompts prompts;
    if (qEnvironmentVariable("J9_PROMPTS") != QStringLiteral("auto"))
        state.setPrompts(&prompts);
    // The engine: capture, frame road, picture server, network, publishing, start and stop.
    ServerEngine engine;
    Speech &speech = engine.speech();
    ServerControl &server = engine.serverControl();
    // The overlay page's handlers and the preview window; the options view shows the page.
    OverlayEditor overlays(engine);
    TrayIcon tray;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<OptionsWiring> options;
    bool exitRequested = false;
    // Sounds, the new-viewer pop-up and the tray menu.
    DesktopNotices notices(createQtSoundBackend());
    notices.wireEngine(engine.notices());

    StartupHooks startup;
    startup.capture = &engine.captureControl();
    startup.systemInfo.loadMain = [&] {
        mainWindow = std::make_unique<MainWindow>(mainHooks(engine, notices, mainWindow, exitRequested), &server,
                                                  &speech, &tray);
        mainWindow->setCaptureWidget(new CapturePreview(engine.captureControl()));
        mainWindow->setViewerModel(&engine.viewerList());
        mainWindow->bindMeters(engine.meters());
        engine.webRequests().setMainWindowVisible([&] { return mainWindow && mainWindow->isVisible(); });
        // The request window shows a listing request's count-down and Cancel; the main window
        // stays locked while a request runs, so a stop cannot slip in between.
        DesktopNotices::wireRequestWindow(engine.webRequests().window(), engine.listingClient().env(),
                                          mainWindow.get());
        const bool loaded = mainWindow->Form_Load();
        options = std::make_unique<OptionsWiring>(*mainWindow, engine, &overlays);
        return loaded;
    };
    startup.showMain = [&] {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            mainWindow->move(screen->availableGeometry().center() - mainWindow->rect().center());
        mainWindow->show();
        mainWindow->Form_Activate();
    };
    startup.showTrayIcon = [&] { tray.showIcon(); };
    startup.focusMain = [&] {
        mainWindow->activateWindow();
        mainWindow->setFocus();
    };
    startup.speak = [&](const QString &text) { speech.Speak(text); };
    startup.systemInfo.languageText = [](const QString &section, const QString &key) {
        return settings().texts.text(section, key);
    };
    // The engine serves the meter-layout hook (it refreshes every part's settings after a
    // load); the window places its meters when the engine has laid them out.
    QObject::connect(&engine, &ServerEngine::meterLayoutChanged, [&] {
        if (mainWindow)
            mainWindow->LayoutStatusMeters();
    });

    // The wizard is a window of its own beside the main window; a second request brings the
    // open one to the front.
    QPointer<frmWizard_D> wizard;
    QObject::connect(&server, &ServerControl::showWizardRequested, [&] {
        if (!wizard) {
            wizard = new frmWizard_D(WizardWiring::hooks(engine));
            wizard->show();
        }
        wizard->raise();
        wizard->activateWindow();
    });

    QObject::connect(&tray, &TrayIcon::restoreClicked, [&] { mainWindow->Tray1_RestoreClick(); });
    QObject::connect(&tray, &TrayIcon::menuClicked, [&](QPoint at) { mainWindow->Tray1_MenuClick(at); });
    TermSignal term([&] {
        if (mainWindow) {
            mainWindow->btn_exit_Click();
            return;
        }
        app().flags.StopRequested = true;
        exitRequested = true;
    });

    StartupSequence sequence(startup);
    if (!sequence.run())
        return 1;
    if (exitRequested)
        return 0;
    const int exitCode = a.exec();
    delete wizard.data();  // before the engine it works on
    return exitCode;
}
