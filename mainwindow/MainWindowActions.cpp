// The main window's buttons and keys: exit, minimise to the tray and back, F1, the event log.
#include "mainwindow/MainWindow.h"

#include "common/AppState.h"
#include "controls/FormServices.h"
#include "mainwindow/EventLogPanel.h"
#include "mainwindow/SkinButton.h"
#include "mainwindow/TrayIcon.h"
#include "platform/speech/Speech.h"
#include "engine/ServerControl.h"

#include <QApplication>
#include <QMenu>

void MainWindow::Form_KeyDown(int key)
{
    if (key != 112)
        return;
    m_hooks.OpenOptionsWithPassword();
    m_hooks.pic_menue_Click(4);
    m_camera->showPicture(QStringLiteral("Camera_dunkel.jpg"));
}

void MainWindow::btn_mini_Click()
{
    app().flags.UiBusy = true;
    // Without a tray icon nothing could bring a hidden window back: it only goes to the task
    // bar. The tray is asked now, since one may have come or gone since the start.
    if (m_tray && m_tray->readyForWindow()) {
        hide();
        m_trayWatch.start();
    }
    setWindowState(windowState() | Qt::WindowMinimized);
    speak(QStringLiteral("Minimized"));
    app().flags.UiBusy = false;
}

void MainWindow::watchTrayWhileHidden()
{
    if (isVisible()) {
        m_trayWatch.stop();
        return;
    }
    // The tray went away (its panel ended) while the window waited in it: the window goes to
    // the task bar, as it would have without a tray.
    if (!m_tray || !m_tray->isAvailable()) {
        m_trayWatch.stop();
        showMinimized();
    }
}

void MainWindow::Tray1_RestoreClick()
{
    app().flags.UiBusy = true;
    if (m_hooks.CheckRestorePassword()) {
        m_trayWatch.stop();
        // A window hidden while minimised would come back as an icon: take the minimised
        // state away before it is shown again.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        showNormal();
        activateWindow();
        raise();
        speak(QStringLiteral("Maximized"));
    }
    app().flags.UiBusy = false;
}

void MainWindow::Tray1_MenuClick(QPoint pointerPx)
{
    if (m_hooks.showTrayMenu) {
        m_hooks.showTrayMenu(pointerPx.x(), pointerPx.y());
        return;
    }
    // Without the skinned tray menu a plain one offers the two ways back.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(m_hooks.languageText(QStringLiteral("Menue"), QStringLiteral("Restore")), this,
                    &MainWindow::Tray1_RestoreClick);
    menu->addAction(m_hooks.languageText(QStringLiteral("Menue"), QStringLiteral("Exit")), this,
                    &MainWindow::btn_exit_Click);
    menu->popup(pointerPx - QPoint(menu->sizeHint().width(), menu->sizeHint().height()));
}

void MainWindow::btn_exit_Click()
{
    if (m_exiting)
        return;
    m_exiting = true;
    app().flags.StopRequested = true;
    if (m_tray)
        m_tray->removeIcon();
    m_hooks.setCapturePreview(false);
    if (m_server)
        m_server->StopWebcam();
    m_hooks.finishUploads();
    if (isVisible())
        CollapseWindow(this);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this)
            w->close();
    hide();
    emit exitFinished();
    if (m_hooks.endProgram)
        m_hooks.endProgram();
    else
        QCoreApplication::exit(0);
}

void MainWindow::btn_user_log_Click()
{
    if (!UserLogVisible) {
        UserLogVisible = true;
        m_userLog->showPicture(QStringLiteral("btn_user_log_getr.jpg"));
        m_userLog->setFrozen(true);
        m_logPanel->showView();
        m_captureHost->hide();
        speak(QStringLiteral("User Log Viewer activated"));
    } else {
        closeUserLogView();
        speak(QStringLiteral("User Log Viewer deactivated"));
    }
}

void MainWindow::Listview2exit_Click() { closeUserLogView(); }

void MainWindow::closeUserLogView()
{
    m_logPanel->hideView();
    m_captureHost->show();
    UserLogVisible = false;
    m_userLog->setFrozen(false);
    m_userLog->showPicture(QStringLiteral("btn_user_log.jpg"));
}
