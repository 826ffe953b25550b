#include "viewer/frmSlideShow.h"

#include "controls/DMSlider.h"
#include "controls/FlagText.h"
#include "common/FileTests.h"
#include "viewer/CaptionFrame.h"
#include "viewer/DisplayName.h"
#include "viewer/FileNames.h"
#include "viewer/PictureFolder.h"
#include "viewer/SlideCanvas.h"
#include "viewer/SlideTransitions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int PanelWidth = 600;
constexpr int PanelHeight = 150;
constexpr int PanelBottomGap = 13;  // 200 twips
// The caption's distance from each side of its frame: the title's offset and padding and a
// little air.
constexpr int CaptionInset = 16;
}

frmSlideShow::frmSlideShow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSlideShow"));
    setWindowTitle(QStringLiteral("Imagoria"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);

    m_image1 = new SlideCanvas(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    connect(m_image1, &SlideCanvas::clicked, this, &frmSlideShow::togglePanel);
    m_timer1 = new QTimer(this);
    connect(m_timer1, &QTimer::timeout, this, &frmSlideShow::Timer1_Timer);
    m_show.setExists([this](int i) { return filenames::exists(filePath(i)); });
    connect(&m_decoder, &SlideDecoder::decoded, this, &frmSlideShow::slideDecoded);
    buildPanel();
    Form_Load();
}

frmSlideShow::~frmSlideShow() = default;

void frmSlideShow::buildPanel()
{
    m_framePanel = new QFrame(this);
    m_framePanel->setObjectName(QStringLiteral("framePanel"));
    m_framePanel->setStyleSheet(QStringLiteral(
        "#framePanel { background: rgb(0,0,64); border: 1px solid rgb(224,224,224); }"
        "QLabel, QCheckBox, QGroupBox { color: rgb(224,224,224); }"
        "QGroupBox { border: 1px solid rgb(224,224,224); margin-top: 8px; padding-top: 4px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 %1px; }"
        "QPushButton { color: rgb(224,224,224); background: rgb(0,0,128);"
        " border: 1px solid rgb(224,224,224); padding: 3px 10px; }"
        "QPushButton:hover { border-color: rgb(255,128,0); color: rgb(255,128,0); }"
        "QPushButton:disabled { color: rgb(110,110,140); border-color: rgb(80,80,120); }")
                                    .arg(CaptionFrame::TitlePaddingPx));
    m_framePanel->resize(PanelWidth, PanelHeight);
    m_combo1 = new QComboBox(m_framePanel);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->addItems(slides::effectNames());
    m_check1 = new QCheckBox(QStringLiteral("Random Effects"), m_framePanel);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check2 = new QCheckBox(QStringLiteral("Stretch Picture"), m_framePanel);
    m_check2->setObjectName(QStringLiteral("Check2"));
    connect(m_check2, &QCheckBox::toggled, this, &frmSlideShow::restretch);
    m_vscroll1 = new DMSlider(m_framePanel);
    m_vscroll1->setObjectName(QStringLiteral("VScroll1"));
    m_vscroll1->setFixedSize(260, 25);
    m_vscroll1->setCaption(QString());
    m_vscroll1->setStrechPicture(textFromFlag(false));
    m_vscroll1->setBackColor(QColor(0, 0, 128));
    m_vscroll1->setMaxValue(SlideShowController::MaximumDisplayMs);
    connect(m_vscroll1, &DMSlider::Change, this, &frmSlideShow::VScroll1_Change);
    m_label2 = new QLabel(m_framePanel);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_frame2 = new CaptionFrame(m_framePanel);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    m_frame2->installEventFilter(this);  // its caption is fitted to its width
    auto button = [this](const char *name, const char *text, void (frmSlideShow::*slot)()) {
        auto *b = new QPushButton(QString::fromLatin1(text), m_frame2);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    m_play = button("cmd_play", "Play", &frmSlideShow::cmd_play_Click);
    m_stop = button("cmd_stop", "Stop", &frmSlideShow::cmd_stop_Click);
    m_back = button("cmd_back", "<", &frmSlideShow::cmd_back_Click);
    m_for = button("cmd_for", ">", &frmSlideShow::cmd_for_Click);
    m_exit = button("cmd_exit", "Exit", &frmSlideShow::cmd_exit_Click);
    // Every key belongs to the window, so Space never presses a focused button.
    for (QWidget *w : m_framePanel->findChildren<QWidget *>())
        w->setFocusPolicy(Qt::NoFocus);

    auto *buttons = new QHBoxLayout(m_frame2);
    for (QPushButton *b : {m_play, m_stop, m_back, m_for})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_exit);
    auto *grid = new QGridLayout(m_framePanel);
    grid->addWidget(m_combo1, 0, 0);
    grid->addWidget(m_check1, 0, 1);
    grid->addWidget(m_check2, 0, 2);
    grid->addWidget(m_vscroll1, 1, 0);
    grid->addWidget(m_label2, 1, 1, 1, 2);
    grid->addWidget(m_frame2, 2, 0, 1, 3);
}

void frmSlideShow::Form_Load()
{
    // Every start begins from the panel's first look.
    m_current = QImage();
    m_combo1->setCurrentIndex(0);
    m_check1->setChecked(false);
    m_check2->setChecked(false);
    m_vscroll1->setValue(SlideShowController::MinimumDisplayMs);
    setCaption(QString(), QStringLiteral("File: 0"));
    m_back->setEnabled(false);
    m_for->setEnabled(false);
    m_framePanel->show();
}

QString frmSlideShow::filePath(int index) const
{
    if (index < 0 || index >= m_files.size())
        return {};
    return m_folderPath + m_files[index];
}

bool frmSlideShow::startShow(const QString &folderPath, const QStringList &files, int startIndex,
                             QSize screenSize)
{
    if (m_show.busy())
        return false;
    m_waitingForSlide = false;
    m_closing = false;
    m_folderPath = folderPath;
    m_files = files;
    m_show.open(int(files.size()), startIndex);
    Form_Load();
    QRect screenRect(QPoint(0, 0), screenSize);
    if (screenSize.isEmpty()) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    }
    m_screen = screenRect.size();
    m_decoder.setScreen(m_screen);
    setGeometry(screenRect);
    m_image1->setGeometry(rect());
    m_image1->setImage(QImage());
    if (screenSize.isEmpty())
        showFullScreen();
    else
        show();
    raise();
    activateWindow();
    setFocus();
    // The decodes begin with the show, after the window's first yield: a close in the yield
    // would only stop them again.
    m_opening = true;
    QCoreApplication::processEvents();
    m_opening = false;
    // Esc or a close handled in the yield has ended the show and brought the browser back.
    if (m_closing)
        return false;
    m_show.begin();
    syncTimer();
    return true;
}

void frmSlideShow::syncTimer()
{
    m_back->setEnabled(m_show.stepButtonsEnabled());
    m_for->setEnabled(m_show.stepButtonsEnabled());
    if (m_show.timerGeneration() == m_timerGeneration)
        return;
    m_timerGeneration = m_show.timerGeneration();
    updateWantedSoon();
    // A new wait (Stop, Play, a step, the slider) begins afresh; a tick still waiting for its
    // picture is taken up by the timer's next tick, so Play waits its display time.
    m_waitingForSlide = false;
    if (m_show.timerOn())
        m_timer1->start(m_show.intervalMs());
    else
        m_timer1->stop();
}

void frmSlideShow::Timer1_Timer()
{
    // A tick yields while it draws; a timer event in that time must not start another.
    if (m_show.busy() || m_closing)
        return;
    if (!nextSlideReady()) {
        m_waitingForSlide = true;
        return;
    }
    m_waitingForSlide = false;
    ++m_ticks;
    const int index = m_show.beginTick();
    if (index >= 0)
        showSlide(index);
    m_show.endTick();
    syncTimer();
    if (m_show.nothingToShow() && !m_closing) {
        emit nothingToShow();
        return;
    }
    if (!m_closing)
        updateWantedSoon();
}

void frmSlideShow::restretch()
{
    // The setting applies to the slide on screen at once, without a transition. A tick that
    // is drawing has composed its slide already; the next one follows the setting.
    if (m_current.isNull() || m_show.busy())
        return;
    m_picture2 = slides::composeSlide(m_current, m_screen, m_check2->isChecked());
    m_image1->setImage(m_picture2);
}

void frmSlideShow::showSlide(int index)
{
    if (m_check1->isChecked())
        m_combo1->setCurrentIndex(std::min(slides::EffectCount - 1,
                                           int(m_random() * slides::EffectCount)));
    const QImage picture = m_decoder.take(filePath(index));
    if (picture.isNull()) {
        // A file that is no picture is passed over like a missing one.
        m_show.skipSlide();
        return;
    }
    m_current = picture;
    m_picture2 = slides::composeSlide(picture, m_screen, m_check2->isChecked());
    m_image1->setGeometry((width() - m_screen.width()) / 2, (height() - m_screen.height()) / 2,
                          m_screen.width(), m_screen.height());
    QCoreApplication::processEvents();
    if (m_closing)
        return;
    m_show.slideShown();
    syncTimer();
    // Built by joining, never by QString::arg: a name holding "%1" stays as it is.
    const QString name = m_files[index];
    setCaption(QStringLiteral("Name: ") + picturefolder::nameWithoutExtension(name),
               QStringLiteral("   Format: ") + picturefolder::lastThree(name) + QStringLiteral("   File: ")
                   + QString::number(index + 1) + QStringLiteral(" to ") + QString::number(m_files.size()));
    BlendEnv env;
    env.random = [this] { return m_random(); };
    // A show closed during a transition finishes it without waiting.
    env.wait = [this](const QElapsedTimer &start, int delayMs) {
        if (!m_closing)
            BlendWait(start, delayMs);
    };
    runTransition(m_combo1->currentIndex(), *m_image1, m_picture2, env);
    QCoreApplication::processEvents();
    emit slideShown(index);
}

void frmSlideShow::updateWantedSoon()
{
    // Once the key or the tick has done all it does: a tick moves the position twice.
    if (m_wantedPending)
        return;
    m_wantedPending = true;
    QTimer::singleShot(0, this, [this] {
        m_wantedPending = false;
        updateWanted();
    });
}

void frmSlideShow::updateWanted()
{
    if (m_closing || m_opening || m_files.isEmpty())
        return;
    // The slide to show first, then the way the show goes (after a step back, B is likelier
    // than F). The slides one further on each side are kept when they are decoded already:
    // Pause then Space shows the slide on screen once more and then those after it.
    const int way = m_show.steppingBack() ? -1 : 1;
    const int toShow = m_show.slideToShow();
    const int ahead = m_show.slideAfter(toShow, way);
    const int behind = m_show.slideAfter(toShow, -way);
    auto paths = [this](std::initializer_list<int> indexes) {
        QStringList out;
        for (int index : indexes) {
            if (index >= 0)
                out << filePath(index);
        }
        return out;
    };
    m_decoder.setWanted(paths({toShow, ahead, behind}),
                        paths({m_show.slideAfter(ahead, way), m_show.slideAfter(behind, -way)}));
}

bool frmSlideShow::nextSlideReady()
{
    // A missing file is passed over by the tick itself; any other waits for its decode, which
    // starts here when it is not under way yet.
    if (m_files.isEmpty())
        return true;
    const QString path = filePath(m_show.wrappedIndex());
    if (!filenames::exists(path) || m_decoder.holds(path))
        return true;
    updateWanted();
    m_decoder.hurry(path);
    return false;
}

void frmSlideShow::slideDecoded()
{
    // A tick that waited goes on at once, unless the show was stopped or closed meanwhile; the
    // timer's own ticks find the picture too, so none is missed if this one is not the next.
    if (m_waitingForSlide && !m_closing && m_show.timerOn() && !m_show.busy())
        Timer1_Timer();
}

void frmSlideShow::VScroll1_Change(double newvalue)
{
    const int wanted = int(newvalue);
    const int ms = m_show.setDisplayMs(wanted);
    if (ms != wanted && int(m_vscroll1->Value()) != ms)
        m_vscroll1->setValue(ms);  // raises Change again with the raised value
    m_label2->setText(QStringLiteral("Display Time: %1 sec.").arg(m_show.displaySeconds()));
    syncTimer();
}

void frmSlideShow::setCaption(const QString &name, const QString &rest)
{
    m_captionName = displayname::oneLine(name);
    m_captionRest = rest;
    fitCaption();
}

void frmSlideShow::fitCaption()
{
    // The name gives way where the line does not fit the frame: it ends in "…", and the
    // format and the position stay whole.
    const QFontMetrics metrics(m_frame2->font());
    const int room = m_frame2->width() - 2 * CaptionInset - metrics.horizontalAdvance(m_captionRest);
    const QString name = displayname::elided(m_captionName, metrics, std::max(0, room));
    m_frame2->setCaption(name + m_captionRest);
}

bool frmSlideShow::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_frame2 && e->type() == QEvent::Resize)
        fitCaption();
    return QWidget::eventFilter(watched, e);
}

QString frmSlideShow::captionLine() const
{
    return m_captionName + m_captionRest;
}

QString frmSlideShow::displayTimeText() const
{
    return m_label2->text();
}

bool frmSlideShow::stepButtonsEnabled() const
{
    return m_back->isEnabled() && m_for->isEnabled();
}

void frmSlideShow::cmd_play_Click()
{
    m_show.play();
    syncTimer();
}

void frmSlideShow::cmd_stop_Click()
{
    m_show.stop();
    syncTimer();
}

void frmSlideShow::cmd_back_Click()
{
    m_show.stepBack();
    syncTimer();
}

void frmSlideShow::cmd_for_Click()
{
    m_show.stepForward();
    syncTimer();
}

void frmSlideShow::cmd_exit_Click()
{
    m_show.exit();
    syncTimer();
    m_waitingForSlide = false;
    m_decoder.clear();  // the browser shows; a picture decoded ahead would only hold memory
    // A tick still drawing sees this and ends without drawing more; the window stays in
    // existence (hidden) until it has returned.
    m_closing = true;
    hide();
    emit closed();
}

void frmSlideShow::closeEvent(QCloseEvent *e)
{
    if (!m_closing)
        cmd_exit_Click();
    QWidget::closeEvent(e);
}

void frmSlideShow::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        cmd_stop_Click();
        QCoreApplication::processEvents();
        cmd_exit_Click();
        break;
    case Qt::Key_Space: cmd_play_Click(); break;
    case Qt::Key_Pause: cmd_stop_Click(); break;
    case Qt::Key_B: cmd_back_Click(); break;
    case Qt::Key_F: cmd_for_Click(); break;
    case Qt::Key_O: m_framePanel->show(); break;
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

void frmSlideShow::mousePressEvent(QMouseEvent *)
{
    togglePanel();
}

void frmSlideShow::togglePanel()
{
    m_framePanel->setVisible(!m_framePanel->isVisible());
}

void frmSlideShow::resizeEvent(QResizeEvent *)
{
    m_framePanel->move((width() - m_framePanel->width()) / 2,
                       height() - m_framePanel->height() - PanelBottomGap);
}
