#pragma once
// Builds the options view into the main window's options panel and ties it to the engine: the
// pages, the page navigation, the save button, the password gates with their login prompt, and
// the main window's hooks that open the options (the options handle, F1, the tray).

#include "common/PasswordGate.h"

#include <memory>

class MainWindow;
class OptionsView;
class ServerEngine;
class frmLogin;

class OptionsWiring {
public:
    OptionsWiring(MainWindow &window, ServerEngine &engine);
    ~OptionsWiring();

    OptionsView &view() { return *m_view; }
    PasswordGate &gate() { return m_gate; }

private:
    void wirePages(ServerEngine &engine);
    void wireWindowHooks();

    MainWindow &m_window;
    ServerEngine &m_engine;
    PasswordGate m_gate;
    std::unique_ptr<frmLogin> m_login;
    OptionsView *m_view = nullptr;
};
