#pragma once
// The program's entry into its own logic: the start-up window with its progress bar, the
// inventory, the hidden report step that loads the main window, then the hand-over: the
// start-up window closes, the main window shows and is activated, the tray icon appears and
// the welcome is spoken.

#include "startup/SystemInfo.h"

#include <QString>
#include <functional>
#include <memory>

class Splash;

struct StartupHooks {
    SystemInfoHooks systemInfo;
    // Where the inventory and the report read the system's facts.
    InventoryRoot root = InventoryRoot::system();
    // The capture control whose drivers the report lists.
    j9cap::CaptureControl *capture = nullptr;
    // Takes the inventory, driving the start-up window's progress bar; gives its text.
    std::function<QString(Splash &splash)> CheckSystem;
    std::function<void(SystemInfo &info)> WriteSystemReport = ::WriteSystemReport;
    // Shows the main window, not modal; its activation handler runs.
    std::function<void()> showMain = [] {};
    std::function<void()> showTrayIcon = [] {};
    std::function<void()> focusMain = [] {};
    std::function<void(const QString &text)> speak = [](const QString &) {};
};

class StartupSequence {
public:
    explicit StartupSequence(StartupHooks hooks);
    ~StartupSequence();

    // The start-up window's load, to its end. False when the main window did not load; the
    // program then ends.
    bool run();
    // The welcome in the language the settings chose.
    static QString welcomeText(const QString &languageName);
    const SystemInfo &systemInfo() const { return m_info; }

private:
    bool FinishStartup();

    StartupHooks m_hooks;
    std::unique_ptr<Splash> m_splash;
    SystemInfo m_info;
};

// The inventory of the computer under the start-up window's progress bar.
QString CheckSystem(Splash &splash, const InventoryRoot &root = InventoryRoot::system());
