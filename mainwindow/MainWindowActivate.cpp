// The main window's first activation: the start screen, the first-run defaults and the
// automatic start after a log-on.
#include "mainwindow/MainWindow.h"

#include "common/AppState.h"
#include "common/FileTests.h"
#include "common/Ini.h"
#include "common/Services.h"
#include "mainwindow/FirstRunDefaults.h"
#include "mainwindow/RoundButton.h"
#include "engine/ServerControl.h"


void MainWindow::Form_Activate()
{
    m_hooks.hideTrayMenu();
    if (MainActivated() || m_activating)
        return;
    m_activating = true;
    startFirstActivation();
    m_activating = false;
}

bool MainWindow::autostartRequested(const StartValues &values) const
{
    // The whole command line, compared exactly: the autostart entry passes just this word.
    return app().CommandLine == QStringLiteral("/autostarter") && values.Autostart == 1 && !AutostartDone;
}

void MainWindow::startFirstActivation()
{
    app().flags.UiBusy = true;
    if (autostartRequested(startValues()))
        setWindowState(windowState() | Qt::WindowMinimized);
    ShowStartScreen();
    m_hooks.loadPopup();
    if (!FileExists(app().IniFile)) {
        IniValue = ReadIni(app().IniFile, QStringLiteral("Highend"), QStringLiteral("user"));
        if (IniValue.isEmpty()) {
            applyFirstRunDefaults();
            // A new user gets the read-me beside the window.
            m_hooks.ShowReadme();
        }
    } else if (m_hooks.keepRefusedSettings()) {
        // A settings file the program does not read is never written either: the run goes on
        // the defaults as a first run does, and the capture preview shows as they say.
        applyCapturePreviewSettings(startValues());
    }
    const StartValues values = startValues();
    if (autostartRequested(values)) {
        app().flags.MainActivated = true;
        AutostartDone = true;
        if (values.Ministart == 1)
            btn_mini_Click();
        if (m_server)
            m_server->btn_play_Click(MaskColor);
        m_play->showPicture(QStringLiteral("button_play_gedr.jpg"));
    } else {
        app().flags.MainActivated = true;
    }
    app().flags.UiBusy = false;
}

void MainWindow::applyFirstRunDefaults()
{
    const QString machineId = m_hooks.machineId ? m_hooks.machineId() : GetMachineId();
    const QString user = FirstRun::defaultListingUser(machineId, int(m_random.bounded(9)));
    m_hooks.high_default_btn_Click(0);
    m_hooks.high_default_btn_Click(1);
    auto fillEmpty = [this](const QString &name, const QString &value) {
        if (m_hooks.optionText(name).isEmpty())
            m_hooks.setOptionText(name, value);
    };
    fillEmpty(QStringLiteral("highend_txt(0)"), user);
    fillEmpty(QStringLiteral("highend_txt(1)"), FirstRun::makeDefaultPassword());
    fillEmpty(QStringLiteral("standard_txtbtn(0)"), app().AppPath + QStringLiteral("/htdocs/J9webcam.html"));
    fillEmpty(QStringLiteral("standard_txtbtn(1)"), app().AppPath + QStringLiteral("/htdocs/offline.jpg"));
    fillEmpty(QStringLiteral("standard_txtbtn(2)"), app().AppPath + QStringLiteral("/htdocs/J9webcam.html"));
    // A new user's browser finds the viewer page at the server's address from the first play:
    // the fast script writes it at every start.
    m_hooks.setOptionValue(QStringLiteral("fast_scriptactiv_chk"), 1);
    // The text overlay starts without a box behind it.
    m_hooks.setOptionValue(QStringLiteral("chkforebackcolor"), 1);
    m_hooks.enableEffect(1);
    m_hooks.setOptionText(QStringLiteral("txtoverlay"), FirstRun::defaultOverlayText());
    m_hooks.SaveSettings(true);
    applyCapturePreviewSettings(startValues());
}

void MainWindow::applyCapturePreviewSettings(const StartValues &values)
{
    if (!app().flags.WindowDragging)
        m_hooks.setCapturePreview(values.Preview != 0);
    m_hooks.setPreviewStretch(values.StretchPreview != 0);
    if (values.Framerate > 0)
        m_hooks.setPreviewRate(values.Framerate);
}
