/*
 * Builds the wizard's frameless window by hand from fixed pixel rectangles and keeps it in step
 * with its WizardFlow member. Each label made by label() and each group box carries an object name
 * that is also its caption key, so applyCaptions can fill every text by asking the flow for that
 * name. The flow's signals drive the show methods, which copy flow state into the controls. While
 * they do, m_showing is raised, so the controls whose handlers check it do not send the change
 * back. User clicks go the other way, through the flow's click and setter slots, and a QTimer that
 * the flow switches on and off feeds Timer1_Timer for the test pictures.
 */
#include "startup/frmWizard_D.h"

#include "common/AppState.h"
#include "common/Waits.h"
#include "controls/SkinPictures.h"
#include "controls/my_Combo.h"
#include "controls/my_button.h"
#include "controls/xp_canvas.h"
#include "controls/xptopbuttons.h"
#include "mainwindow/SkinFolder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

namespace {

// The window and its parts, in pixels (the design's twips at 15 per pixel).
constexpr QSize kWindowSize(615, 385);
// The side picture, the page area that all five pages share, and the two bottom buttons, placed on
// the canvas that covers the whole window.
constexpr QRect kSidePicture(10, 34, 142, 309);
constexpr QRect kPageFrame(154, 32, 451, 304);
constexpr QRect kCancelButton(436, 346, 80, 27);
constexpr QRect kNextButton(524, 346, 80, 27);

// Text colours: label() picks navy, hint green or black by style, and showNetwork turns the online
// label green or red.
const QColor kNavy(0, 0, 128);
const QColor kHintGreen(0, 128, 0);
const QColor kOnlineGreen(0, 128, 0);
const QColor kOfflineRed(192, 0, 0);

// The int style passed to label(). Title is bold, underlined, centred and navy. Hint is green.
// Bold is bold and black. Text is plain black.
enum LabelStyle { Text = 0, Title = 1, Hint = 2, Bold = 3 };

// The step whose page each frame key names.
constexpr const char *kPageKeys[WizardFlow::kSteps] = {"Frame2", "Frame1", "Frame6", "Frame7", "Frame10"};

} // namespace

frmWizard_D::frmWizard_D(WizardHooks hooks, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_flow(std::move(hooks))
{
    // Closing deletes the widget, which runs the destructor; main keeps only a QPointer, so it
    // sees the deletion and builds a new window on the next request.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Konfigurations-Wizard"));
    setFixedSize(kWindowSize);
    buildWindow();

    // These are connected before Form_Load below, so any change signal the flow sends while
    // loading already updates the controls.
    connect(&m_flow, &WizardFlow::stepChanged, this, &frmWizard_D::showStep);
    connect(&m_flow, &WizardFlow::captionsChanged, this, &frmWizard_D::applyCaptions);
    connect(&m_flow, &WizardFlow::colourBoxesChanged, this, &frmWizard_D::showColourBoxes);
    connect(&m_flow, &WizardFlow::driverListChanged, this, &frmWizard_D::showDrivers);
    connect(&m_flow, &WizardFlow::testPicturesChanged, this, &frmWizard_D::showTestPictures);
    connect(&m_flow, &WizardFlow::networkChanged, this, &frmWizard_D::showNetwork);
    connect(&m_flow, &WizardFlow::timerChanged, this, [this](bool on) {
        if (on)
            m_timer->start();
        else
            m_timer->stop();
    });
    // While the flow is busy, Next and Cancel are both disabled and a wait cursor shows, so
    // neither can be clicked until the running step ends.
    connect(&m_flow, &WizardFlow::busyChanged, this, [this](bool busy) {
        m_next->setEnabled(!busy);
        m_cancel->setEnabled(!busy);
        if (busy)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    });
    connect(&m_flow, &WizardFlow::closeRequested, this, &frmWizard_D::finishClose);

    // Centres the window on the screen's free area. With an available area of 1920x1040, the
    // centre is (959, 519) and rect()'s centre is (307, 192), which gives a top-left of (652,
    // 327).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_flow.Form_Load();
    m_frame->make_trans(this);
}

frmWizard_D::~frmWizard_D()
{
    // However the window goes, the main window learns that the wizard has ended.
    m_flow.Form_Unload();
}

// Builds every control once. The pages are stacked in the same rectangle, and only their
// visibility changes. The buttons start without captions, because applyCaptions sets them from the
// flow.
void frmWizard_D::buildWindow()
{
    m_frame = new xp_canvas(this, programSkinFolder());
    m_frame->setGeometry(rect());
    m_frame->setCaption(QStringLiteral("Konfigurations-Wizard"));
    m_frame->setFixed_Single(true);
    m_frame->setBackColor(xp_canvas::PanelColour);

    // The top-right close button goes through QWidget::close, so it takes the same closeEvent path
    // as any other close.
    auto *close = new xptopbuttons(m_frame, programSkinFolder());
    close->setValue(xptopbuttons::Close);
    close->setGeometry(kWindowSize.width() - 30, 6, 19, 19);
    connect(close, &xptopbuttons::Click, this, &QWidget::close);

    auto *side = new QLabel(m_frame);
    side->setGeometry(kSidePicture);
    side->setPixmap(QPixmap::fromImage(loadSkinPicture("wizard_side.jpg", programSkinFolder())));
    side->setScaledContents(true);

    // Steps count from 1 and pages from 0: step n is m_pages[n - 1], named by kPageKeys[n - 1].
    // The first page's labels are made inline here, and the other pages by their build methods.
    for (int step = 1; step <= WizardFlow::kSteps; ++step)
        m_pages[step - 1] = buildPage(kPageKeys[step - 1], step);
    label(m_pages[0], "Label8", QRect(0, 24, 451, 22), Title);
    label(m_pages[0], "Label6", QRect(16, 64, 419, 150));
    label(m_pages[0], "Label7", QRect(16, 240, 419, 44), Hint);
    buildDriverPage(m_pages[1]);
    buildPreparationPage(m_pages[2]);
    buildNetworkPage(m_pages[3]);
    buildFinishPage(m_pages[4]);

    // The object names Command1 and Command2 are the caption keys that applyCaptions looks up.
    m_cancel = button(m_frame, {}, kCancelButton);
    m_cancel->setObjectName(QStringLiteral("Command1"));
    connect(m_cancel, &my_button::Click, &m_flow, &WizardFlow::Command1_Click);
    m_next = button(m_frame, {}, kNextButton);
    m_next->setObjectName(QStringLiteral("Command2"));
    connect(m_next, &my_button::Click, &m_flow, &WizardFlow::Command2_Click);

    // Started only through the flow's timerChanged. Each tick tells the flow whether the window is
    // visible.
    m_timer = new QTimer(this);
    m_timer->setInterval(WizardFlow::kTestPictureIntervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] { m_flow.Timer1_Timer(isVisible()); });
}

// Only step 1's page starts visible; after that, showStep switches pages. The style sheet gives
// each page its panel background and a navy title indented 8 pixels.
QGroupBox *frmWizard_D::buildPage(const char *frameKey, int step)
{
    auto *page = new QGroupBox(m_frame);
    page->setObjectName(QLatin1String(frameKey));
    page->setGeometry(kPageFrame);
    page->setStyleSheet(QStringLiteral("QGroupBox { background: rgb(211,217,228); border: 1px solid rgb(160,168,184); margin-top: 8px; }"
                                       "QGroupBox::title { color: rgb(0,0,128); subcontrol-origin: margin; left: 8px; }"));
    page->setVisible(step == 1);
    return page;
}

void frmWizard_D::buildDriverPage(QGroupBox *page)
{
    label(page, "Label2", QRect(0, 18, 451, 20), Title);
    label(page, "Label5", QRect(12, 42, 427, 16));

    auto *driverFrame = new QGroupBox(page);
    driverFrame->setObjectName(QStringLiteral("Frame5"));
    driverFrame->setGeometry(12, 62, 290, 50);
    m_drivers = new my_Combo(driverFrame, programSkinFolder());
    m_drivers->setObjectName(QStringLiteral("Combo1"));
    m_drivers->setGeometry(8, 20, 274, 21);
    m_drivers->setPicture(loadSkinPicture("combo_drop.png", programSkinFolder()));
    m_drivers->setOverPicture(loadSkinPicture("combo_drop_hell.png", programSkinFolder()));
    m_drivers->setDisabledPicture(loadSkinPicture("combo_drop_disabled.png", programSkinFolder()));
    m_drivers->raise();
    // The click is forwarded only outside showDrivers, so a Click raised while the flow's own
    // index is being set is dropped.
    connect(m_drivers, &my_Combo::Click, this, [this] {
        if (!m_showing)
            m_flow.Combo1_Click(m_drivers->GetListIndex());
    });

    // Makes one titled frame holding a black, scaled picture label and hands the label back
    // through the reference, so the two frames differ only in key and left edge.
    const auto pictureFrame = [page](const char *key, int left, QLabel *&picture) {
        auto *frame = new QGroupBox(page);
        frame->setObjectName(QLatin1String(key));
        frame->setGeometry(left, 118, 140, 122);
        picture = new QLabel(frame);
        picture->setGeometry(8, 20, 124, 93);
        picture->setScaledContents(true);
        picture->setStyleSheet(QStringLiteral("background: black;"));
    };
    // Frame3 shows the driver's test picture and Frame4 the capture path's; showTestPictures fills
    // both.
    pictureFrame("Frame3", 12, m_driverPicture);
    pictureFrame("Frame4", 162, m_capturePicture);

    label(page, "Label3", QRect(310, 62, 132, 84));
    m_format = button(page, {}, QRect(310, 150, 110, 27));
    m_format->setObjectName(QStringLiteral("Command3"));
    connect(m_format, &my_button::Click, &m_flow, &WizardFlow::Command3_Click);
    // The two colour-format boxes report each user toggle to the flow. showColourBoxes sets them
    // with m_showing up, so those toggles are not sent back.
    m_yuv2 = new QCheckBox(QStringLiteral("YUV2"), page);
    m_yuv2->setGeometry(310, 186, 130, 20);
    connect(m_yuv2, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            m_flow.yuv2_chk_Click(on);
    });
    m_uyvy = new QCheckBox(QStringLiteral("UYVY"), page);
    m_uyvy->setGeometry(310, 208, 130, 20);
    connect(m_uyvy, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            m_flow.isuyvy_chk_Click(on);
    });
    label(page, "Label9", QRect(12, 248, 427, 44), Hint);
    m_drivers->raise();
}

void frmWizard_D::buildPreparationPage(QGroupBox *page)
{
    label(page, "Label11", QRect(0, 24, 451, 22), Title);
    label(page, "Label12", QRect(16, 64, 419, 150));
    label(page, "Label10", QRect(16, 236, 419, 56), Hint);
}

void frmWizard_D::buildNetworkPage(QGroupBox *page)
{
    label(page, "Label16", QRect(0, 18, 451, 20), Title);
    label(page, "Label15", QRect(12, 42, 427, 16));

    auto *local = new QGroupBox(page);
    local->setObjectName(QStringLiteral("Frame8"));
    local->setGeometry(12, 62, 212, 184);
    label(local, "Label18", QRect(8, 18, 196, 30));
    m_addressList = new QListWidget(local);
    m_addressList->setObjectName(QStringLiteral("List1"));
    m_addressList->setGeometry(8, 48, 196, 88);
    // Clearing and refilling the list in showNetwork also emits currentRowChanged, including -1.
    // The m_showing check keeps those rows from overwriting the flow's selection.
    connect(m_addressList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_showing)
            m_flow.setSelectedAddress(row);
    });
    m_refresh = button(local, QStringLiteral("Refresh"), QRect(8, 144, 80, 27));
    m_refresh->setObjectName(QStringLiteral("Command4"));
    // Refresh calls DetectNetwork directly, with no guard, because it carries no value back from
    // the control.
    connect(m_refresh, &my_button::Click, &m_flow, &WizardFlow::DetectNetwork);
    m_onlineLabel = label(local, "Label19", QRect(94, 148, 114, 20), Bold);

    auto *internet = new QGroupBox(page);
    internet->setObjectName(QStringLiteral("Frame9"));
    internet->setGeometry(230, 62, 209, 184);
    label(internet, "Label13", QRect(8, 18, 193, 16));
    m_internet = new QLineEdit(internet);
    m_internet->setObjectName(QStringLiteral("Text1"));
    m_internet->setGeometry(8, 36, 193, 22);
    // textEdited fires only when the user types, not on setText, so showNetwork's updates do not
    // come back here.
    connect(m_internet, &QLineEdit::textEdited, &m_flow, &WizardFlow::setInternetText);
    m_router = new QCheckBox(QStringLiteral("Router-IP"), internet);
    m_router->setObjectName(QStringLiteral("Check1"));
    m_router->setGeometry(8, 64, 193, 20);
    connect(m_router, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            m_flow.setRouterIp(on);
    });
    label(internet, "Label17", QRect(8, 90, 193, 56));
    // Stays hidden until showNetwork gets a non-empty lookupNote from the flow.
    m_lookupNote = new QLabel(internet);
    m_lookupNote->setObjectName(QStringLiteral("lblLookupNote"));
    m_lookupNote->setGeometry(8, 148, 193, 30);
    m_lookupNote->setWordWrap(true);
    m_lookupNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lookupNote->hide();
    label(page, "Label14", QRect(12, 250, 427, 46), Hint);
}

void frmWizard_D::buildFinishPage(QGroupBox *page)
{
    label(page, "Label24", QRect(0, 18, 451, 20), Title);
    label(page, "Label25", QRect(12, 42, 427, 30));
    // The box has no text of its own; its caption comes from the separate label named Check2
    // beside it, because only label() labels receive captions.
    m_start = new QCheckBox(page);
    m_start->setObjectName(QStringLiteral("Check2"));
    m_start->setGeometry(12, 78, 20, 20);
    // This connection has no m_showing check, so showStep's setChecked also calls
    // setStartAfterFinish with the flow's own value.
    connect(m_start, &QCheckBox::toggled, &m_flow, &WizardFlow::setStartAfterFinish);
    label(page, "Check2", QRect(34, 76, 405, 34));
    label(page, "Label20", QRect(12, 112, 427, 32));
    label(page, "Label21", QRect(12, 146, 427, 30));
    label(page, "Label22", QRect(12, 176, 427, 30));
    label(page, "Label23", QRect(12, 206, 427, 30));
    label(page, "Label26", QRect(12, 240, 427, 58), Hint);
}

// Records every label in m_captionLabels so that applyCaptions can later set its text by object
// name. The rectangle is in pixels of the parent.
QLabel *frmWizard_D::label(QWidget *parent, const char *key, const QRect &pixels, int style)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(key));
    l->setGeometry(pixels);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(style == Title || style == Bold);
    f.setUnderline(style == Title);
    l->setFont(f);
    if (style == Title)
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    else
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, style == Hint ? kHintGreen : (style == Title ? kNavy : QColor(Qt::black)));
    l->setPalette(pal);
    m_captionLabels << l;
    return l;
}

// Loads the normal, over, down and disabled skin pictures. An empty caption leaves the text to
// applyCaptions.
my_button *frmWizard_D::button(QWidget *parent, const QString &caption, const QRect &pixels)
{
    auto *b = new my_button(parent);
    b->setPicture(loadSkinPicture("dlg_button.png", programSkinFolder()));
    b->setOverPicture(loadSkinPicture("dlg_button_hell.png", programSkinFolder()));
    b->setDownPicture(loadSkinPicture("dlg_button_gedr.png", programSkinFolder()));
    b->setDisabledPicture(loadSkinPicture("dlg_button_disabled.png", programSkinFolder()));
    b->setGeometry(pixels);
    if (!caption.isEmpty())
        b->setCaption(caption);
    return b;
}

// Fills the labels, then every group box in the window, meaning pages and inner frames alike, by
// object name. Next uses nextCaption, which showStep asks again on each step. showNetwork reruns
// because the online text and lookup note also come from the flow.
void frmWizard_D::applyCaptions()
{
    for (QLabel *l : std::as_const(m_captionLabels))
        l->setText(m_flow.caption(l->objectName()));
    for (QGroupBox *frame : findChildren<QGroupBox *>())
        frame->setTitle(m_flow.caption(frame->objectName()));
    m_cancel->setCaption(m_flow.caption(QStringLiteral("Command1")));
    m_next->setCaption(m_flow.nextCaption());
    m_format->setCaption(m_flow.caption(QStringLiteral("Command3")));
    showNetwork();
}

// Step is 1-based: step 3 shows m_pages[2] and hides the other four.
void frmWizard_D::showStep(int step)
{
    for (int i = 0; i < WizardFlow::kSteps; ++i)
        m_pages[i]->setVisible(i == step - 1);
    m_next->setCaption(m_flow.nextCaption());
    m_showing = true;
    m_start->setChecked(m_flow.startAfterFinish());
    m_showing = false;
}

void frmWizard_D::showColourBoxes()
{
    m_showing = true;
    m_yuv2->setChecked(m_flow.yuv2Ticked());
    m_uyvy->setChecked(m_flow.uyvyTicked());
    m_showing = false;
}

// The combo is rebuilt only when its entry count differs from the flow's. A negative driverIndex
// leaves the combo's current choice as it is.
void frmWizard_D::showDrivers()
{
    m_showing = true;
    const QStringList entries = m_flow.driverEntries();
    if (m_drivers->ListCount() != entries.size()) {
        m_drivers->Clear();
        for (const QString &entry : entries)
            m_drivers->AddItem(entry);
    }
    if (m_flow.driverIndex() >= 0)
        m_drivers->ListIndex(m_flow.driverIndex());
    m_showing = false;
}

// A null image clears the label, so a failed grab shows the black background instead of an earlier
// picture.
void frmWizard_D::showTestPictures()
{
    const auto show = [](QLabel *target, const QImage &picture) {
        if (picture.isNull())
            target->clear();
        else
            target->setPixmap(QPixmap::fromImage(picture));
    };
    show(m_driverPicture, m_flow.driverPicture());
    show(m_capturePicture, m_flow.capturePicture());
}

// The address list is rebuilt only when its texts differ from the flow's. The selection, internet
// text, router box and note are set on every call, all under m_showing.
void frmWizard_D::showNetwork()
{
    m_showing = true;
    m_onlineLabel->setText(m_flow.onlineText());
    QPalette pal = m_onlineLabel->palette();
    pal.setColor(QPalette::WindowText, m_flow.online() ? kOnlineGreen : kOfflineRed);
    m_onlineLabel->setPalette(pal);
    QStringList shown;
    for (int i = 0; i < m_addressList->count(); ++i)
        shown << m_addressList->item(i)->text();
    if (shown != m_flow.addresses()) {
        m_addressList->clear();
        m_addressList->addItems(m_flow.addresses());
    }
    m_addressList->setCurrentRow(m_flow.selectedAddress());
    if (m_internet->text() != m_flow.internetText())
        m_internet->setText(m_flow.internetText());
    m_router->setChecked(m_flow.routerIp());
    m_lookupNote->setText(m_flow.lookupNote());
    m_lookupNote->setVisible(!m_flow.lookupNote().isEmpty());
    m_showing = false;
}

// Answers the flow's closeRequested. The timer stops so no test-picture tick arrives, and the
// window hides before YieldOnce. close() then runs closeEvent and, through WA_DeleteOnClose, the
// deletion.
void frmWizard_D::finishClose()
{
    m_timer->stop();
    hide();
    YieldOnce();
    close();
}

// Accepts every close. The close button and finishClose both end here.
void frmWizard_D::closeEvent(QCloseEvent *e)
{
    m_timer->stop();
    e->accept();
    // The end of the wizard may start the server, whose boxes must not stand beside a wizard
    // that is already finished.
    hide();
    m_flow.Form_Unload();
}
