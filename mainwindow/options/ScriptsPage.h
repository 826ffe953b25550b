#pragma once
// Option page 1, the scripts page `Frame_Script`, with the tab strip `scripttab`: tab 1 the
// fast script (`fast_frame`), tab 2 the standard script uploaded by FTP (`standard_frame`),
// tab 3 the listing script (`highend_frame`). The tabs' frames and active boxes follow their
// holders in the options model; the buttons run the publishing and listing handlers through
// ScriptsPageHooks.

#include "mainwindow/options/OptionPage.h"

#include <functional>

class OptionsModel;
class QTabBar;
struct StandardScriptInputs;

struct ScriptsPageHooks {
    std::function<void(int tab)> scripttab_Click = [](int) {};
    std::function<void(int index)> high_default_btn_Click = [](int) {};
    std::function<void()> high_userakt_btn_Click = [] {};
    std::function<void()> high_vorschau_btn_Click = [] {};
    std::function<void()> high_Camtest_btn_Click = [] {};
    std::function<void()> asFlatCommand1_Click = [] {};
    std::function<void(const QString &templateBox)> fast_vorschau_btn_Click = [](const QString &) {};
    std::function<void(const QString &offlinePictureBox)> fast_Camtest_btn_Click = [](const QString &) {};
    std::function<void(const StandardScriptInputs &boxes)> std_vorschau_btn_Click;
    std::function<void(const QString &offlinePictureBox)> std_Camtest_btn_Click = [](const QString &) {};
    // A file box's button: (index, box text) -> the box's new text.
    std::function<QString(int index, const QString &text)> standard_txtbtn_ButtonClick;
};

class ScriptsPage : public OptionPage {
    Q_OBJECT
public:
    ScriptsPage(OptionsModel &model, ScriptsPageHooks hooks, QWidget *parent = nullptr);

    void pageShown() override;
    // Selects a tab (1 fast, 2 standard, 3 listing) as a click on it does.
    void selectTab(int tab);
    void standard_txtbtn_ButtonClick(int index);
    StandardScriptInputs standardInputs() const;

    QTabBar *scripttab() const { return m_tabs; }

private:
    void buildFast(QWidget *f);
    void buildStandard(QWidget *f);
    void buildListing(QWidget *f);
    QWidget *fileBox(QWidget *parent, int index, const QRect &at);
    void followFrames();

    OptionsModel &m_model;
    ScriptsPageHooks m_hooks;
    QTabBar *m_tabs;
};
