#pragma once
// Option page 2, the server page `Frame_Server`, with its two tabs: the server options
// (`frame_server_options`: port, addresses, picture buffer, picture saving and motion) and the
// advanced options (`frame_server_erweitert`: connection, passwords, speech, language,
// messages, viewer notices, automatic start). The enabling rules live on the options model;
// this page adds the handlers that concern its widgets.

#include "mainwindow/options/OptionPage.h"

#include <functional>

class DMSlider;
class OptionsModel;
class QLabel;
class QListWidget;
class QTabBar;

struct ServerPageHooks {
    std::function<bool()> isOnline = [] { return false; };
    std::function<void()> dnsCheck = [] {};
    // The second-address button's lookup.
    std::function<void()> getSecondIp = [] {};
    std::function<bool()> speechAvailable = [] { return false; };
    // Asks for a folder: (title, current folder) -> chosen folder, empty on cancel.
    std::function<QString(const QString &title, const QString &current)> browseFolder;
    // Starts a program with one argument without waiting; false when it could not start.
    std::function<bool(const QString &program, const QString &argument)> startProgram;
    // Yields to the event loop once.
    std::function<void()> yield;
};

class ServerPage : public OptionPage {
    Q_OBJECT
public:
    ServerPage(OptionsModel &model, ServerPageHooks hooks, QWidget *parent = nullptr);

    void pageShown() override;

    void servertab_Click(int tab);
    void txtip1_Click(int index);
    void cmd_default_Click();
    void txtpicanz_Change();
    void txtsavepath_ButtonClick();
    void txtsavepath_Change();
    void cmd_vorschau_Click();
    void get_sec_ip_Click();
    // Mouse down and up on a slider colour its value label.
    void sliderPressed(const QString &slider, bool down);

    QTabBar *servertab() const { return m_tabs; }
    QWidget *optionsFrame() const { return m_optionsFrame; }
    QWidget *advancedFrame() const { return m_advancedFrame; }

private:
    void buildOptionsTab();
    void buildAdvancedTab();
    void connectSlider(DMSlider *slider, QLabel *label, const QString &pressedColour);

    OptionsModel &m_model;
    ServerPageHooks m_hooks;
    QTabBar *m_tabs;
    QWidget *m_optionsFrame;
    QWidget *m_advancedFrame;
    QString m_lastPicCount;
    bool m_picCountBusy = false;
};
