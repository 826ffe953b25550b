#include "mainwindow/MainWindow.h"

#include "mainwindow/StatusLineLabel.h"

#include "common/AppState.h"
#include "common/CoalescedRefresh.h"
#include "common/EventLog.h"
#include "common/Numbers.h"
#include "mainwindow/EventLogPanel.h"
#include "mainwindow/MonitorView.h"
#include "mainwindow/RotaryKnob.h"
#include "mainwindow/RoundButton.h"
#include "mainwindow/SkinMask.h"
#include "mainwindow/SkinPalette.h"
#include "mainwindow/StatusMeterPanel.h"
#include "mainwindow/TrayIcon.h"
#include "mainwindow/ViewerListPanel.h"
#include "mainwindow/WindowDrag.h"
#include "platform/speech/Speech.h"
#include "engine/ServerControl.h"
#include "server/StatusMeters.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWindow>

namespace {
// A twip is 1/15 of a pixel here: 1635 twips give 109 pixels, and 1050 twips give 70.
int px(int twips) { return int(j9::roundToInt(twips / 15.0)); }
QRect twipsRect(int left, int top, int width, int height) { return {px(left), px(top), px(width), px(height)}; }

// The labels let the mouse through, so a press on one reaches what lies below it, such as the
// window's background, which starts a drag.
QLabel *skinLabel(QWidget *parent, const QString &name, const QString &style)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("background: transparent; ") + style);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}
} // namespace

MainWindow::MainWindow(MainHooks hooks, ServerControl *server, Speech *speech, TrayIcon *tray, QWidget *parent)
    : QWidget(parent), m_hooks(std::move(hooks)), m_server(server), m_speech(speech), m_tray(tray)
{
    setObjectName(QStringLiteral("Main"));
    // The caption never changes; other windows use it as their message box title.
    setWindowTitle(QStringLiteral("Corvala Tamsel"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::StrongFocus);
    // Unless the wiring supplies its own hook, the start values come straight from the settings
    // file named in the app state.
    if (!m_hooks.startValues)
        m_hooks.startValues = [] { return readStartValues(app().IniFile); };
    // The controls must exist before connectServer, which wires m_play and m_stop, and before the
    // status labels are filled further down.
    buildControls();
    m_drag = new WindowDrag(this);
    connect(m_drag, &WindowDrag::finished, this, &MainWindow::endWindowDrag);
    // Once started, the tray watch fires every two seconds, and each tick goes to
    // watchTrayWhileHidden.
    m_trayWatch.setInterval(2000);
    connect(&m_trayWatch, &QTimer::timeout, this, &MainWindow::watchTrayWhileHidden);
    connectServer();
    // The status texts change with every picture sent; the labels show the latest of them at
    // most ten times a second.
    m_statusRefresh = new CoalescedRefresh([this] { refreshStatusLine(); }, CoalescedRefresh::kDefaultIntervalMs, this);
    connect(&app().lblmenue, &TextHolder::textChanged, this, &MainWindow::lblmenue_Change);
    connect(&app().lblDriver, &TextHolder::textChanged, m_statusRefresh, &CoalescedRefresh::request);
    // The text-changed signals fire only on later changes, so the labels take the current texts
    // once here.
    m_lblDriver->setText(app().lblDriver.text());
    m_lblmenue->setFullText(app().lblmenue.text());
    connect(&app().lblDriver, &TextHolder::visibleChanged, m_lblDriver, &QLabel::setVisible);
}

MainWindow::~MainWindow()
{
    // Hiding the children as the window goes can still change the status line (the hover help
    // clears its text); the window, no longer whole by then, stops listening first.
    disconnect(&app().lblmenue, nullptr, this, nullptr);
}

// Reads the flag in the shared app state, not this window's own active state.
bool MainWindow::MainActivated() const { return app().flags.MainActivated; }
// The knob states are returned by reference, so changes go straight into the knob controls.
KnobState &MainWindow::JpegKnob() { return m_jpegKnob->state(); }
KnobState &MainWindow::UserKnob() { return m_userKnob->state(); }

void MainWindow::buildControls()
{
    // Later children stack above earlier ones, so the capture and monitor area is built first, and
    // the buttons, knobs and labels built after it lie on top.
    buildCameraView();
    buildButtons();
    buildKnobs();
    buildLabels();
    buildOptionsPanel();
}

void MainWindow::buildButtons()
{
    using S = SkinButton::Shape;
    const QString folder = app().AppPath + QStringLiteral("/Bitmaps/");
    // The mask sizes match the buttons' pixel sizes: 1635 by 1650 twips are 109 by 110 pixels, and
    // 1050 twips are 70.
    m_play = new RoundButton(m_skin, QStringLiteral("button_play.jpg"), QStringLiteral("button_play_hell.jpg"),
                             SkinMask::loadMask(folder + QStringLiteral("button_play_mask.png"), QSize(109, 110)),
                             &MaskColor, this);
    m_play->setObjectName(QStringLiteral("btn_play"));
    m_play->setGeometry(twipsRect(60, 4720, 1635, 1650));
    m_play->setFallback(QStringLiteral("\u25B6"), S::Circle, SkinPalette::Teal);
    m_stop = new RoundButton(m_skin, QStringLiteral("button_stop.jpg"), QStringLiteral("button_stop_hell.jpg"),
                             SkinMask::loadMask(folder + QStringLiteral("button_stop_mask.png"), QSize(70, 70)),
                             &MaskColor, this);
    m_stop->setObjectName(QStringLiteral("btn_stop"));
    m_stop->setGeometry(twipsRect(1800, 5400, 1050, 1050));
    m_stop->setFallback(QStringLiteral("\u25A0"), S::Circle, SkinPalette::Coral);

    // Every plain skin button gets the teal fallback colour; only its caption and shape differ.
    auto make = [this](const char *name, const char *normal, const char *hover, QRect at, const QString &caption, S shape) {
        auto *b = new SkinButton(m_skin, QString::fromLatin1(normal), QString::fromLatin1(hover), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(at);
        b->setFallback(caption, shape, SkinPalette::Teal);
        return b;
    };
    m_exit = make("btn_exit", "Exit.jpg", "Exit_hell.jpg", twipsRect(9330, 90, 390, 390), QStringLiteral("\u2715"), S::Rounded);
    m_exit->setHoldsUiBusy(true);
    m_mini = make("btn_mini", "Mini.jpg", "Mini_hell.jpg", twipsRect(8880, 300, 390, 180), QStringLiteral("\u2013"), S::Rounded);
    m_mini->setHoldsUiBusy(true);
    m_logo = make("Logo", "Logo.jpg", "Logo_hell.jpg", twipsRect(90, 120, 3045, 330), QStringLiteral("Corvala Tamsel"), S::Text);
    m_userLog = make("btn_user_log", "btn_user_log.jpg", "btn_user_log_hell.jpg", twipsRect(6000, 4710, 975, 390),
                     QStringLiteral("LOG"), S::Rounded);
    m_userLog->setHoldsUiBusy(true);
    // The set-up wizard's button, in the camera view beside the viewers' log button.
    SkinButton *wizard = make("Command1", "wizard.jpg", "wizard_hell.jpg", twipsRect(7080, 4680, 1260, 465),
                              QStringLiteral("Wizard"), S::Rounded);
    // The hook may be empty, in which case the wizard button does nothing.
    connect(wizard, &SkinButton::clicked, this, [this] {
        if (m_hooks.wizard_Click)
            m_hooks.wizard_Click();
    });

    m_anfasser = new SkinButton(m_skin, QStringLiteral("Anfasser_rechts.jpg"), QStringLiteral("Anfasser_rechts.jpg"), this);
    m_anfasser->setCursor(Qt::ArrowCursor);
    m_anfasser->setObjectName(QStringLiteral("anfasser"));
    m_anfasser->setGeometry(twipsRect(3930, 30, 4875, 525));
    m_anfasser->setFallback(QString(), S::Rounded, SkinPalette::Teal);
    // The camera and options buttons are children of the handle bar, so their geometry counts from
    // the bar's corner, not the window's.
    m_camera = new SkinButton(m_skin, QStringLiteral("Camera_dunkel.jpg"), QStringLiteral("Camera_hell.jpg"), m_anfasser);
    m_camera->setObjectName(QStringLiteral("camera"));
    m_camera->setGeometry(twipsRect(120, 60, 2280, 405));
    m_camera->setFallback(QStringLiteral("Camera"), S::Rounded, SkinPalette::Teal);
    m_options = new SkinButton(m_skin, QStringLiteral("Options_dunkel.jpg"), QStringLiteral("Options_hell.jpg"), m_anfasser);
    m_options->setObjectName(QStringLiteral("options"));
    m_options->setGeometry(twipsRect(2450, 60, 2310, 405));
    m_options->setFallback(QStringLiteral("Options"), S::Rounded, SkinPalette::Teal);

    connect(m_exit, &SkinButton::clicked, this, &MainWindow::btn_exit_Click);
    connect(m_mini, &SkinButton::clicked, this, &MainWindow::btn_mini_Click);
    connect(m_logo, &SkinButton::clicked, this, &MainWindow::Logo_Click);
    connect(m_userLog, &SkinButton::clicked, this, &MainWindow::btn_user_log_Click);
    // The pressed picture is shown only while the log is closed; with the log open, the button's
    // picture is left as it is.
    connect(m_userLog, &SkinButton::pressed, this, [this] {
        if (!UserLogVisible)
            m_userLog->showPicture(QStringLiteral("btn_user_log_getr.jpg"));
    });
    // The options button reacts on press, not on click; without a wiring hook it goes through the
    // password gate.
    connect(m_options, &SkinButton::pressed, this, [this] {
        if (m_hooks.options_MouseDown)
            m_hooks.options_MouseDown();
        else
            m_hooks.OpenOptionsWithPassword();
    });
    connect(m_camera, &SkinButton::pressed, this, [this] {
        if (m_hooks.camera_MouseDown)
            m_hooks.camera_MouseDown();
    });
    // Without a camera hook, the click shows the start screen with UiBusy set for the whole of its
    // run.
    connect(m_camera, &SkinButton::clicked, this, [this] {
        if (m_hooks.camera_Click) {
            m_hooks.camera_Click();
            return;
        }
        app().flags.UiBusy = true;
        ShowStartScreen();
        app().flags.UiBusy = false;
    });
}

void MainWindow::buildKnobs()
{
    m_jpegKnob = new RotaryKnob(m_skin, this);
    m_jpegKnob->setObjectName(QStringLiteral("dreherjpg"));
    // The two knob boxes have the sizes of Knob::kJpegBoxTwips and kUserBoxTwips, so twip
    // positions inside a box match the knob arithmetic.
    m_jpegKnob->setGeometry(twipsRect(7235, 5170, 1140, 1185));
    m_userKnob = new RotaryKnob(m_skin, this);
    m_userKnob->setObjectName(QStringLiteral("dreheruser"));
    m_userKnob->setGeometry(twipsRect(8500, 5170, 1155, 1170));
    // The true argument marks the JPEG knob and false the user knob, for the handlers the two
    // share.
    connect(m_jpegKnob, &RotaryKnob::turned, this, [this] { knobTurned(true); });
    connect(m_userKnob, &RotaryKnob::turned, this, [this] { knobTurned(false); });
    connect(m_jpegKnob, &RotaryKnob::released, this, [this] { knobReleased(true); });
    connect(m_userKnob, &RotaryKnob::released, this, [this] { knobReleased(false); });
}

void MainWindow::buildCameraView()
{
    // The video area is 320 by 240 pixels at (40, 61); the capture host and the hidden monitor
    // picture share it.
    const QRect video = twipsRect(605, 910, 4800, 3600);
    m_captureHost = new QWidget(this);
    m_captureHost->setObjectName(QStringLiteral("ezVidCap1"));
    m_captureHost->setGeometry(video);
    m_captureHost->setAttribute(Qt::WA_StyledBackground);
    m_captureHost->setStyleSheet(QStringLiteral("#ezVidCap1 { background: #0E1218; }"));
    m_monitor = new MonitorView(this);
    m_monitor->setObjectName(QStringLiteral("pic_monitor"));
    m_monitor->setGeometry(video);
    m_monitor->hide();

    m_viewerPanel = new ViewerListPanel(this);
    m_viewerPanel->setGeometry(twipsRect(6060, 1050, 3195, 3555));
    m_logPanel = new EventLogPanel(&app().log(), this);
    m_logPanel->setGeometry(twipsRect(300, 1050, 5415, 3585));
    // The top bar is 20 pixels high and sits right above the panel, whose top is at 70 pixels.
    m_logPanel->topBar()->setGeometry(px(300), px(1050) - 20, px(5415), 20);
    // The bar stands 10 pixels in from the panel's right edge, 8 pixels wide and 2 pixels in at
    // top and bottom, inside the 12-pixel strip the list leaves free.
    m_logPanel->VScroll3()->setGeometry(px(300) + px(5415) - 10, px(1050) + 2, 8, px(3585) - 4);
    connect(m_logPanel, &EventLogPanel::closeClicked, this, &MainWindow::Listview2exit_Click);
    // A repaint on each show or hide lets paintEvent drop or restore the monitor heading.
    connect(m_logPanel, &EventLogPanel::viewShownChanged, this, qOverload<>(&QWidget::update));
}

void MainWindow::buildLabels()
{
    const QString valueStyle = QStringLiteral("color: #4FE0D2; font: bold 12px 'Liberation Sans';");
    m_lblJPG = skinLabel(this, QStringLiteral("lblJPG"), valueStyle);
    m_lblJPG->setAlignment(Qt::AlignCenter);
    // These geometries are already in pixels, not twips.
    m_lblJPG->setGeometry(495, 420, 60, 16);
    m_lblUser = skinLabel(this, QStringLiteral("lblUser"), valueStyle);
    m_lblUser->setAlignment(Qt::AlignCenter);
    m_lblUser->setGeometry(581, 420, 60, 16);
    m_lblDriver = skinLabel(this, QStringLiteral("lblDriver"), QStringLiteral("color: #8A9AAD; font: 11px 'Liberation Sans';"));
    m_lblDriver->setGeometry(40, 306, 320, 16);
    m_lblmenue = new StatusLineLabel(this);
    m_lblmenue->setObjectName(QStringLiteral("lblmenue"));
    m_lblmenue->setStyleSheet(QStringLiteral("background: transparent; color: #C9D4DF; font: 11px 'Liberation Sans';"));
    m_lblmenue->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lblmenue->setGeometry(208, 440, 270, 16);
    // The meter panel starts without a background picture.
    m_meters = new StatusMeterPanel(QPixmap(), this);
    m_meters->setObjectName(QStringLiteral("StatusMeters"));
    m_meters->setGeometry(258, 372, 138, 54);
}

void MainWindow::buildOptionsPanel()
{
    // The options panel waits below the visible area until the options view moves it in.
    m_frmOptions = new QWidget(this);
    m_frmOptions->setObjectName(QStringLiteral("frmOptions"));
    m_frmOptions->setGeometry(twipsRect(90, 8370, 9810, 6465));
    m_frmOptions->hide();
    // Only menu item 0 is built here; its pictures come from the names LoadSkinPictures enters for
    // the menu.
    auto *item0 = new SkinButton(m_skin, MainSkin::menuPictureName(0, false), MainSkin::menuPictureName(0, true), m_frmOptions);
    item0->setObjectName(QStringLiteral("pic_menue(0)"));
    item0->setGeometry(twipsRect(360, 4680, 1620, 1470));
    m_menuItems << item0;
}

void MainWindow::connectServer()
{
    // Without a server, play and stop stay unconnected and the tray state is never updated.
    if (!m_server)
        return;
    connect(m_play, &SkinButton::pressed, this, [this] { m_server->btn_play_MouseDown(MaskColor); });
    connect(m_play, &SkinButton::clicked, this, [this] { m_server->btn_play_Click(MaskColor); });
    connect(m_stop, &SkinButton::pressed, this, [this] { m_server->btn_stop_MouseDown(MaskColor); });
    connect(m_stop, &SkinButton::released, this, [this] { m_server->btn_stop_MouseUp(); });
    connect(m_stop, &SkinButton::clicked, this, [this] { m_server->btn_stop_Click(MaskColor); });
    connect(m_server, &ServerControl::playPictureChanged, this, [this](const QString &name) {
        m_play->showPicture(name);
        // The play button stays frozen for as long as the server reports it latched.
        m_play->setFrozen(m_server->playLatched());
    });
    connect(m_server, &ServerControl::stopPictureChanged, this, [this](const QString &name) {
        m_stop->showPicture(name);
        // The stop button is frozen exactly while the name of its shown picture contains _gedr.
        m_stop->setFrozen(name.contains(QStringLiteral("_gedr")));
    });
    if (m_tray)
        connect(m_server, &ServerControl::trayStateChanged, m_tray, &TrayIcon::setState);
}

void MainWindow::bindMeters(StatusMeters &meters)
{
    m_boundMeters = &meters;
    // Both meter changes and the pictures-per-second text only ask for a refresh;
    // refreshStatusLine then reads all three.
    for (auto changed : {&StatusMeters::captureSpeedChanged, &StatusMeters::bufferShareChanged})
        connect(&meters, changed, m_statusRefresh, &CoalescedRefresh::request);
    connect(&meters, &StatusMeters::picsPerSecondTextChanged, m_statusRefresh, &CoalescedRefresh::request);
    // Requesting and then flushing makes the panel show the bound values at once instead of after
    // the refresh interval.
    m_statusRefresh->request();
    m_statusRefresh->flush();
}

void MainWindow::setViewerModel(QAbstractItemModel *model) { m_viewerPanel->setModel(model); }

void MainWindow::setCaptureWidget(QWidget *capture)
{
    // deleteLater removes the old capture widget once control returns to the event loop; passing
    // null only clears it.
    if (m_capture)
        m_capture->deleteLater();
    m_capture = capture;
    if (!capture)
        return;
    capture->setParent(m_captureHost);
    capture->setGeometry(m_captureHost->rect());
    capture->show();
}

// These look up children by object name anywhere below the window, and return null when none
// matches.
SkinButton *MainWindow::button(const QString &name) const { return findChild<SkinButton *>(name); }
RotaryKnob *MainWindow::knob(const QString &name) const { return findChild<RotaryKnob *>(name); }
QLabel *MainWindow::label(const QString &name) const { return findChild<QLabel *>(name); }

void MainWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPixmap background = m_skin.picture(QStringLiteral("Camera.jpg"));
    if (!background.isNull())
        p.drawPixmap(0, 0, background);
    else
        paintFallbackBackground(p);
    // The change is made on a copy, so m_headings keeps the monitor heading for when the log
    // closes.
    WindowHeadings headings = m_headings;
    // The event log's top bar stands on the monitor heading's line and names the log that
    // stands in the monitor's place; the heading would show only half above it.
    if (m_logPanel->isViewShown())
        headings.monitor.clear();
    paintWindowHeadings(p, headings);
}

void MainWindow::paintFallbackBackground(QPainter &p)
{
    using namespace SkinPalette;
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Slate);
    p.fillRect(QRect(0, 40, width(), 2), TealDeep);
    p.setPen(SlateLine);
    p.setBrush(Ink);
    // Half-pixel coordinates put the 1-pixel outlines on pixel centres so antialiasing keeps them
    // sharp; this frame rings the 320 by 240 video area at (40, 61).
    p.drawRoundedRect(QRectF(37.5, 58.5, 325, 245), 4, 4);
    p.drawRoundedRect(QRectF(401.5, 67.5, 218, 242), 4, 4);
    p.setBrush(SlateRaised);
    // The second rounded box lies under the meter panel, at its 258, 372 and 138 by 54.
    p.drawRoundedRect(QRectF(0.5, 309.5, 199, 155), 12, 12);
    p.drawRoundedRect(QRectF(258.5, 372.5, 137, 53), 6, 6);
    // The two teal rings of radius 22 are drawn near the two knob boxes.
    for (const QPointF c : {QPointF(525, 388), QPointF(611, 386)}) {
        p.setPen(QPen(Teal, 2));
        p.setBrush(SlateRaised);
        p.drawEllipse(c, 22, 22);
    }
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // F1 is handed on as 112 and any other key as its Qt key code; the base handler still sees the
    // event afterwards.
    Form_KeyDown(event->key() == Qt::Key_F1 ? 112 : event->key());
    QWidget::keyPressEvent(event);
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    // The window has no frame: pressing any mouse button on its background moves it. The
    // window system's move ends on the left button's release only, so the other buttons'
    // drags are followed here.
    if (event->button() != Qt::NoButton)
        beginWindowDrag(event->globalPosition().toPoint(), event->button() == Qt::LeftButton);
}

void MainWindow::changeEvent(QEvent *event)
{
    // Only a change that leaves the window active runs Form_Activate; losing activation does not.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QWidget::changeEvent(event);
}

void MainWindow::speak(const QString &text)
{
    if (m_speech)
        m_speech->Speak(text);
}

void MainWindow::refreshStatusLine()
{
    if (m_lblDriver->text() != app().lblDriver.text())
        m_lblDriver->setText(app().lblDriver.text());
    m_lblmenue->setFullText(app().lblmenue.text());
    // Before bindMeters there are only the texts to show.
    if (!m_boundMeters)
        return;
    m_meters->setMeter(1, m_boundMeters->captureSpeed());
    m_meters->setMeter(2, m_boundMeters->bufferShare());
    // An empty pictures-per-second text leaves the previous one standing.
    if (!m_boundMeters->picsPerSecondText().isEmpty())
        m_meters->setPicsPerSecondText(m_boundMeters->picsPerSecondText());
}

void MainWindow::lblmenue_Change(const QString &text)
{
    // The label update goes through the coalesced refresh, while speech follows every single
    // change.
    m_statusRefresh->request();
    // Settings traces change the line too often to be read out.
    // A cleared line is spoken too: the empty announcement cuts the one in progress short.
    if (MainActivated() && !text.startsWith(QStringLiteral("load")) && !text.startsWith(QStringLiteral("write")))
        speak(text);
}

// The constructor makes sure this hook is set.
StartValues MainWindow::startValues() const { return m_hooks.startValues(); }
