#pragma once
// Builds the options view into the main window's options panel and ties it to the engine: the
// pages, the page navigation, the save button, the password gates with their login prompt, and
// the main window's hooks that open the options (the options handle, F1, the tray).


#include <memory>

class MainWindow;
class OptionsView;
class ServerEngine;
class frmLogin;
class OverlayEditor;

class OptionsWiring {
public:
    // `overlays` gives the overlay page; without it the page is a placeholder.
    OptionsWiring(MainWindow &window, ServerEngine &engine, OverlayEditor *overlays = nullptr);
    ~OptionsWiring();

    OptionsView &view() { return *m_view; }

private:
    void wirePages(ServerEngine &engine);
    void wireWindowHooks();

    MainWindow &m_window;
    ServerEngine &m_engine;
    OverlayEditor *m_overlays;
    std::unique_ptr<frmLogin> m_login;
    OptionsView *m_view = nullptr;
};
