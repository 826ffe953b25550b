// J9_Server: the webcam server program. This file is the one wiring point of the program: it
// builds the engine parts, the main window and the start-up in order and ties them together.
#include "common/AppPaths.h"
#include "common/AppState.h"
#include "common/Registry.h"
#include "common/SettingsStore.h"
#include "mainwindow/CapturePreview.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TrayIcon.h"
#include "platform/Autostart.h"
#include "platform/capture/DeviceCaptureControl.h"
#include "platform/speech/Speech.h"
#include "server/ServerControl.h"
#include "server/ServerEngine.h"
#include "server/ViewerListModel.h"
#include "server/StatusMeters.h"
#include "publish/WebRequests.h"
#include "startup/OptionsWiring.h"
#include "startup/ServerWiring.h"
#include "startup/SettingsWiring.h"
#include "startup/StartupSequence.h"
#include "startup/TermSignal.h"
#include "startup/WidgetPrompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <memory>

namespace {
// What the main window uses of the engine. Parts not listed keep MainHooks' safe defaults.
MainHooks mainHooks(ServerEngine &engine, bool &exitRequested)
{
    MainHooks hooks;
    SettingsWiring::wire(hooks, engine.speech());
    ServerWiring::wire(hooks, engine);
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
    TrayIcon tray;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<OptionsWiring> options;
    bool exitRequested = false;

    StartupHooks startup;
    startup.systemInfo.loadMain = [&] {
        mainWindow = std::make_unique<MainWindow>(mainHooks(engine, exitRequested), &server, &speech, &tray);
        mainWindow->setCaptureWidget(new CapturePreview(engine.captureControl()));
        mainWindow->setViewerModel(&engine.viewerList());
        mainWindow->bindMeters(engine.meters());
        engine.webRequests().setMainWindowVisible([&] { return mainWindow && mainWindow->isVisible(); });
        const bool loaded = mainWindow->Form_Load();
        options = std::make_unique<OptionsWiring>(*mainWindow, engine);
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
    return a.exec();
}
