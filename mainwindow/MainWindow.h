#pragma once
// The server's main window `Main`: borderless, 655 x 468 pixels, drawn from the skin. It
// holds the camera view (monitor, capture window, viewer list, event log), the round start and
// stop buttons, the knobs and meters, and runs the window's life cycle: the load, the first
// activation with the first-run defaults and the automatic start, the start screen, the tray
// and the exit. What it needs of the engine comes through MainHooks and ServerControl.

#include "mainwindow/KnobMath.h"
#include "mainwindow/LoadTrap.h"
#include "mainwindow/MainHooks.h"
#include "mainwindow/MainSkin.h"
#include "mainwindow/WindowHeadings.h"

#include <QImage>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QCursor>
#include <QWidget>

class CoalescedRefresh;
class EventLogPanel;
class MonitorView;
class QLabel;
class StatusLineLabel;
class QTimer;
class RotaryKnob;
class RoundButton;
class ServerControl;
class SkinButton;
class Speech;
class StatusMeterPanel;
class StatusMeters;
class TrayIcon;
class ViewerListPanel;
class WindowDrag;
class QAbstractItemModel;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 9825;
    static constexpr int kHeightTwips = 7020;

    MainWindow(MainHooks hooks, ServerControl *server, Speech *speech, TrayIcon *tray, QWidget *parent = nullptr);
    ~MainWindow() override;

    // --- life cycle
    // The load; false when a failing step was answered with Cancel (the window is then not used).
    bool Form_Load();
    QVector<LoadStep> loadSteps();
    // Runs on every activation; its work runs only the first time.
    void Form_Activate();
    void Form_KeyDown(int key);
    void btn_exit_Click();
    void btn_mini_Click();
    void Tray1_RestoreClick();
    void Tray1_MenuClick(QPoint pointerPx);

    // --- camera view
    void ShowStartScreen();
    void Logo_Click();
    void btn_user_log_Click();
    void Listview2exit_Click();
    void closeUserLogView();
    void LayoutStatusMeters();

    // --- the seams for the parts that other modules provide
    void setViewerModel(QAbstractItemModel *model);
    // The live capture window; the window places it over the monitor area and owns it.
    void setCaptureWidget(QWidget *capture);
    QWidget *captureWidget() const { return m_capture; }
    StatusMeterPanel *meters() const { return m_meters; }
    // The capture meters and the pictures-per-second text follow the server's meter values.
    void bindMeters(StatusMeters &meters);
    QWidget *optionsPanel() const { return m_frmOptions; }
    // --- the options view: the window's own controls in each view, and the capture window's
    // place (over the camera page, or on the monitor)
    void showViewControls(bool optionsView);
    void placeCaptureWidget(bool onCameraPage);
    // The menu item pic_menue(index) shows its normal picture; nullptr-safe for a missing item.
    void showMenuItemNormal(int index);
    void showHandleNormal(bool cameraHandle);
    // Dragging the borderless window: the capture preview pauses until the window rests.
    // A drag of the window from a press at this global point (the pointer's place by default).
    // byWindowSystem false: the window follows the pointer itself (see WindowDrag::begin).
    void beginWindowDrag(QPoint globalPress = QCursor::pos(), bool byWindowSystem = true);
    void endWindowDrag();
    MainHooks &hooks() { return m_hooks; }

    // --- state that other parts read
    bool MainActivated() const;
    bool AutostartDone = false;
    bool UserLogVisible = false;
    quint32 MaskColor = 0;
    int MotionPrevLevel = 0;
    QString IniValue;
    KnobState &JpegKnob();
    KnobState &UserKnob();

    // Children by their design names, for the handlers of other parts and for tests.
    SkinButton *button(const QString &name) const;
    RotaryKnob *knob(const QString &name) const;
    EventLogPanel *logPanel() const { return m_logPanel; }
    MonitorView *monitor() const { return m_monitor; }
    const MainSkin &skin() const { return m_skin; }
    QLabel *label(const QString &name) const;
    WindowDrag *windowDrag() const { return m_drag; }
    const WindowHeadings &headings() const { return m_headings; }

signals:
    void exitFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildControls();
    void buildButtons();
    void buildKnobs();
    void buildCameraView();
    void buildLabels();
    void buildOptionsPanel();
    void connectServer();
    void applySkinPictures();
    // The buttons' captions and the background's headings from the language just loaded.
    void applyCaptions();
    // The handle bar's lit slot names the view that shows (its button is hidden there).
    void showActiveHandleCaption();
    void watchTrayWhileHidden();
    void paintFallbackBackground(QPainter &p);

    QString setUpKnob(bool jpeg);
    QString placeKnobStep(bool jpeg);
    void knobTurned(bool jpeg);
    void knobReleased(bool jpeg);

    bool autostartRequested(const StartValues &values) const;
    void applyFirstRunDefaults();
    void applyCapturePreviewSettings(const StartValues &values);
    void startFirstActivation();
    void lblmenue_Change(const QString &text);
    // Puts the latest status texts and meter values on the labels and meters; runs through
    // m_statusRefresh, so a burst of changes costs one repaint.
    void refreshStatusLine();
    void speak(const QString &text);
    StartValues startValues() const;

    MainHooks m_hooks;
    ServerControl *m_server;
    Speech *m_speech;
    TrayIcon *m_tray;
    MainSkin m_skin;
    // The window's own random numbers (the listing user's digit), seeded from the clock.
    QRandomGenerator m_random;
    bool m_activating = false;
    bool m_exiting = false;

    SkinButton *m_exit = nullptr;
    SkinButton *m_mini = nullptr;
    SkinButton *m_logo = nullptr;
    SkinButton *m_anfasser = nullptr;
    SkinButton *m_camera = nullptr;
    SkinButton *m_options = nullptr;
    RoundButton *m_play = nullptr;
    RoundButton *m_stop = nullptr;
    SkinButton *m_userLog = nullptr;
    RotaryKnob *m_jpegKnob = nullptr;
    bool m_knobSaveFailed = false;  // told in the status line for this turn
    RotaryKnob *m_userKnob = nullptr;
    QLabel *m_lblJPG = nullptr;
    QLabel *m_lblUser = nullptr;
    QLabel *m_lblDriver = nullptr;
    StatusLineLabel *m_lblmenue = nullptr;
    MonitorView *m_monitor = nullptr;
    QPointer<QWidget> m_capture;
    QWidget *m_captureHost = nullptr;
    EventLogPanel *m_logPanel = nullptr;
    ViewerListPanel *m_viewerPanel = nullptr;
    StatusMeterPanel *m_meters = nullptr;
    QPointer<StatusMeters> m_boundMeters;
    CoalescedRefresh *m_statusRefresh = nullptr;
    QWidget *m_frmOptions = nullptr;
    QVector<SkinButton *> m_menuItems;
    WindowDrag *m_drag = nullptr;
    // While the window waits hidden in the tray: is the tray still there?
    QTimer m_trayWatch;
    bool m_dragPreviewOn = false;
    bool m_optionsViewShown = false;
    WindowHeadings m_headings;
};
