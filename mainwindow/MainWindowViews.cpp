// The window's own part of the switch between the camera view and the options view: which of
// its controls show in each view, the handle bar's pictures, and where the capture window sits.
#include "mainwindow/MainWindow.h"
#include "mainwindow/StatusLineLabel.h"
#include "mainwindow/ProgramTexts.h"
#include "mainwindow/WindowDrag.h"

#include "common/AppState.h"
#include "common/Numbers.h"
#include "mainwindow/EventLogPanel.h"
#include "mainwindow/MonitorView.h"
#include "mainwindow/SkinButton.h"
#include "mainwindow/StatusMeterPanel.h"
#include "mainwindow/ViewerListPanel.h"

#include <QLabel>
#include <QTimer>
#include <QWindow>
#include <QScrollBar>
#include <QTreeView>

namespace {
int px(int twips) { return int(j9::roundToInt(twips / 15.0)); }
} // namespace

void MainWindow::showViewControls(bool optionsView)
{
    for (QLabel *l : {m_lblJPG, m_lblUser, m_lblDriver})
        l->setVisible(!optionsView);
    for (const char *name : {"Label2", "Label8"})
        if (QLabel *l = m_meters->findChild<QLabel *>(QLatin1String(name)))
            l->setVisible(!optionsView);
    // The wizard button, once the wizard provides it, belongs to the camera view.
    if (QWidget *wizard = findChild<QWidget *>(QStringLiteral("Command1")))
        wizard->setVisible(!optionsView);
    // The handle bar's picture marks the view; the pointer must not put the other one back.
    m_anfasser->setFrozen(true);
    m_anfasser->showPicture(optionsView ? QStringLiteral("Anfasser_links.jpg") : QStringLiteral("Anfasser_rechts.jpg"));
    m_optionsViewShown = optionsView;
    showActiveHandleCaption();
    if (optionsView) {
        m_options->showPicture(QStringLiteral("Options_dunkel.jpg"));
        m_camera->show();
        m_options->hide();
        m_monitor->hide();
        m_frmOptions->move(px(5), px(560));
        m_frmOptions->show();
        m_frmOptions->raise();
        m_viewerPanel->hide();
        closeUserLogView();
        m_userLog->hide();
        // The status line stays in sight below the option menu: the hover help writes there.
        m_lblmenue->setGeometry(24, 451, 606, 16);
        m_lblmenue->raise();
        return;
    }
    m_camera->showPicture(QStringLiteral("Camera_dunkel.jpg"));
    m_options->show();
    m_camera->hide();
    m_frmOptions->hide();
    m_viewerPanel->show();
    m_userLog->show();
    m_lblmenue->setGeometry(208, 440, 270, 16);
}

void MainWindow::showActiveHandleCaption()
{
    const SkinButton *slot = m_optionsViewShown ? m_options : m_camera;
    m_anfasser->setCaption(m_optionsViewShown ? ProgramTexts::optionsCaption() : ProgramTexts::cameraCaption(),
                           QRectF(slot->geometry()));
}

void MainWindow::placeCaptureWidget(bool onCameraPage)
{
    if (!m_capture)
        return;
    // Over the camera page the capture window stands in front of the options panel; on the
    // monitor it goes back into its place in the camera view.
    if (onCameraPage) {
        m_capture->setParent(this);
        m_capture->move(px(4675), px(850));
        m_capture->show();
        m_capture->raise();
        return;
    }
    m_capture->setParent(m_captureHost);
    m_capture->move(0, 0);
    m_capture->show();
}

void MainWindow::showMenuItemNormal(int index)
{
    if (index < 0 || index >= m_menuItems.size())
        return;
    m_menuItems.at(index)->showPixmap(m_skin.MenuPictures[size_t(index)], MainSkin::menuPictureName(index, false));
}

void MainWindow::showHandleNormal(bool cameraHandle)
{
    if (cameraHandle)
        m_camera->showPicture(QStringLiteral("Camera_dunkel.jpg"));
    else
        m_options->showPicture(QStringLiteral("Options_dunkel.jpg"));
}

// The system moves the window after startSystemMove returns, and the window hears nothing of
// the button's release: the drag counts as over once the window has not moved for a moment.
// The capture preview pauses while the window is dragged and comes back, with the stored
// frame rate, when the drag is over; WindowDrag keeps `WindowDragging` for the whole drag.
void MainWindow::beginWindowDrag(QPoint globalPress, bool byWindowSystem)
{
    const bool wasDragging = app().flags.WindowDragging;
    if (!wasDragging)
        m_dragPreviewOn = m_hooks.capturePreviewOn();
    m_drag->begin(globalPress, byWindowSystem);
    if (!wasDragging && app().flags.WindowDragging)
        m_hooks.setCapturePreview(false);
}

void MainWindow::endWindowDrag()
{
    if (m_drag->isActive()) {
        m_drag->end();  // its finished() brings the preview back
        return;
    }
    m_hooks.setCapturePreview(m_dragPreviewOn);
    if (const int rate = startValues().Framerate; rate > 0)
        m_hooks.setPreviewRate(rate);
}
