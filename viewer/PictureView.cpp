/*
 * Builds the viewer window and answers the questions the tests and the slide show ask of it. The
 * constructor resolves and lists the folder, starts the thumbnail loader before any widget exists,
 * then builds the toolbar, the pane and the bottom bar and wires the pane's input to the commands.
 * The load timer is started from the loader's resultReady signal, and the first showEvent queues
 * Load_Dia. Form_Resize places every widget from the viewergeo constants. The index helpers turn a
 * list position into a path and check that the file still exists.
 */
#include "viewer/PictureView.h"

#include "common/AppState.h"
#include "common/FileTests.h"
#include "controls/FormServices.h"
#include "viewer/ElidedLabel.h"
#include "viewer/FileNames.h"
#include "viewer/PictureFolder.h"
#include "viewer/ThumbnailPane.h"
#include "viewer/ToolbarIcons.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/frmPicOptions.h"
#include "viewer/frmSlideShow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

using namespace viewergeo;

namespace {

// The stylesheets below spell these same colours as rgb() literals, so changing a constant here
// does not change them there.
const QColor kNavy(0, 0, 128);
const QColor kDarkNavy(0, 0, 64);
const QColor kCountColour(224, 224, 224);
const QColor kHoverColour(255, 128, 0);
const QColor kPathColour(253, 204, 47);

// The listed folder as the file list names it: no trailing "/" except for the root.
QString listedName(const QString &folderPath)
{
    // "/home/pics/" becomes "/home/pics", while "/" has size 1 and stays "/".
    if (folderPath.size() > 1 && folderPath.endsWith(QLatin1Char('/')))
        return folderPath.chopped(1);
    return folderPath;
}

} // namespace

PictureView::PictureView(const QString &requestedFolder, ViewerServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_wheel(m_services.wheelLinesPerNotch)
{
    // The start folder: the one the command line names, when it exists, else the current one.
    // Its thumbnails start decoding at once, while the window is built and shown; the first
    // load takes them from there.
    m_folderPath = picturefolder::resolveFolder(requestedFolder, QDir::currentPath());
    // The slash-less name is what the path bar shows and what changeFolder compares against to
    // decide whether to reload.
    m_listedFolder = listedName(m_folderPath);
    m_files = picturefolder::listPictures(m_folderPath);
    // Without a maker from the services, the loader keeps its own.
    if (m_services.makeThumbnail)
        m_loader.setMaker(m_services.makeThumbnail);
    m_loader.start(filePaths());

    setObjectName(QStringLiteral("PictureView"));
    setWindowTitle(QStringLiteral(" Imagoria"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kNavy);
    setPalette(pal);
    setMinimumSize(MinWindowWidth, MinWindowHeight);
    resize(WindowWidth, WindowHeight);
    // Centres the window on the primary screen's free area; with no screen it keeps the default
    // position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setFocusPolicy(Qt::StrongFocus);

    buildToolbar();
    m_pane = new ThumbnailPane(this);
    m_pane->setObjectName(QStringLiteral("picFrame"));
    buildBottomBar();

    m_loadTimer = new QTimer(this);
    m_loadTimer->setInterval(0);
    connect(m_loadTimer, &QTimer::timeout, this, &PictureView::loadStep);
    // The steps run while thumbnails are ready; a step that finds the next one still being
    // decoded pauses them until it is.
    connect(&m_loader, &ThumbnailLoader::resultReady, this, [this] {
        // Restarts the steps only while a load runs and the timer is idle, and only when the
        // loader reports the next thumbnail in list order ready, so a later result alone does not
        // wake them.
        if (m_loadRunning && !m_loadTimer->isActive() && m_loader.nextReady())
            m_loadTimer->start();
    });

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("mnuPop"));
    m_menu->addAction(QStringLiteral("Edit"), this, &PictureView::btnBearbeiten_Click);
    m_menu->addAction(QStringLiteral("Delete"), this, &PictureView::btnDelete_Click);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Characteristics "), this, &PictureView::mnuinfo_Click);
    m_options = new frmPicOptions(this);

    // The selection model reaches the disk and the pane only through these callbacks, so a file
    // removed outside the viewer still draws and behaves as deleted.
    m_selection.setExists([this](int i) { return fileExists(i); });
    m_selection.setRedraw([this](int i) { redrawFrame(i); });

    connect(m_pane, &ThumbnailPane::framePressed, this, &PictureView::pressFrame);
    connect(m_pane, &ThumbnailPane::pointerMoved, this, &PictureView::movePointer);
    connect(m_pane, &ThumbnailPane::frameDoubleClicked, this, &PictureView::doubleClickFrame);
    // Releasing a frame leaves that file's full path on the bottom bar.
    connect(m_pane, &ThumbnailPane::frameReleased, this,
            [this](int i) { setPath(filePath(i)); });
    connect(m_pane, &ThumbnailPane::wheelTurned, this, &PictureView::turnWheel);
    connect(m_pane, &ThumbnailPane::foldersDropped, this, &PictureView::dropFolders);

    // Until the first load the bar shows the folder and a zero count.
    setPath(m_listedFolder);
    m_textframe->setFullText(QStringLiteral("Images: 0"));
}

PictureView::~PictureView() = default;

Prompts &PictureView::prompts() const
{
    // A prompts object from the services wins; otherwise the program's own is used.
    return m_services.prompts ? *m_services.prompts : app().prompts();
}

void PictureView::buildToolbar()
{
    m_topframe = new QFrame(this);
    m_topframe->setObjectName(QStringLiteral("topframe"));
    m_topframe->setStyleSheet(QStringLiteral(
        "#topframe { background: rgb(0,0,64); border: 1px solid rgb(224,224,224); }"
        "QToolButton { background: transparent; border: 1px solid transparent; }"
        "QToolButton:hover { border: 1px solid rgb(255,128,0); }"
        "QToolButton:pressed { border: 1px solid rgb(255,128,0); background: rgb(0,0,128); }"
        "#TextframeBG { background: rgb(0,0,64); border: 1px solid rgb(0,0,128); }"));
    m_topframe->setMouseTracking(true);
    m_topframe->installEventFilter(this);
    // Index i ties a button's name, icon, slot and ButtonLefts[i] together; eventFilter's hover
    // texts follow the same order, so both lists must be kept in step.
    const struct {
        const char *name;
        ToolbarIcon icon;
        void (PictureView::*slot)();
    } buttons[5] = {
        {"btnOpen", ToolbarIcon::Open, &PictureView::btnOpen_Click},
        {"btnDelete", ToolbarIcon::Delete, &PictureView::btnDelete_Click},
        {"btnReload", ToolbarIcon::Refresh, &PictureView::btnReload_Click},
        {"btnBearbeiten", ToolbarIcon::Edit, &PictureView::btnBearbeiten_Click},
        {"btnPlay", ToolbarIcon::Play, &PictureView::btnPlay_Click},
    };
    for (int i = 0; i < 5; ++i) {
        auto *b = new QToolButton(m_topframe);
        b->setObjectName(QString::fromLatin1(buttons[i].name));
        b->setIcon(toolbarIcon(buttons[i].icon));
        b->setIconSize(QSize(21, 21));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(ButtonLefts[i], ButtonTop, ButtonWidth, ButtonHeight);
        // The filter gives each button its hover text on Enter and puts the count back on Leave.
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, buttons[i].slot);
        m_buttons[i] = b;
    }
    m_textframeBG = new QFrame(m_topframe);
    m_textframeBG->setObjectName(QStringLiteral("TextframeBG"));
    m_textframe = new ElidedLabel(m_textframeBG);
    m_textframe->setObjectName(QStringLiteral("Textframe"));
    m_textframe->setGeometry(4, 0, TextBoxWidth - 8, TextBoxHeight);
    QPalette pal = m_textframe->palette();
    pal.setColor(QPalette::WindowText, kCountColour);
    m_textframe->setPalette(pal);
}

void PictureView::buildBottomBar()
{
    m_bottomframe = new QFrame(this);
    m_bottomframe->setObjectName(QStringLiteral("Bottomframe"));
    m_bottomframe->setStyleSheet(QStringLiteral(
        "#Bottomframe { background: rgb(0,0,64); }"
        "QProgressBar { border: 1px solid rgb(224,224,224); background: rgb(0,0,64);"
        " color: rgb(224,224,224); text-align: center; }"
        "QProgressBar::chunk { background: rgb(253,204,47); }"));
    m_image1 = new QLabel(m_bottomframe);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setPixmap(FramePictures::instance().loaded);
    // Centres the 16-pixel mark vertically in the bottom bar.
    m_image1->setGeometry(5, (BottomFrameHeight - 16) / 2, 16, 16);
    m_image1->hide();
    m_pathframe = new ElidedLabel(m_bottomframe);
    m_pathframe->setObjectName(QStringLiteral("Pathframe"));
    QPalette pal = m_pathframe->palette();
    pal.setColor(QPalette::WindowText, kPathColour);
    m_pathframe->setPalette(pal);
    // The notice reuses the path colour palette.
    m_notice = new QLabel(m_bottomframe);
    m_notice->setObjectName(QStringLiteral("UnreadableNotice"));
    m_notice->setPalette(pal);
    m_notice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_notice->hide();
    m_progress = new QProgressBar(m_bottomframe);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // Shows the percentage followed by a space and "%".
    m_progress->setFormat(QStringLiteral("%p %"));
    m_progress->hide();
}

void PictureView::resizeEvent(QResizeEvent *)
{
    Form_Resize();
}

void PictureView::Form_Resize()
{
    const int w = width(), h = height();
    m_topframe->setGeometry(0, 0, w, TopFrameHeight);
    m_textframeBG->setGeometry(w - TextBoxWidth - TextBoxRightGap,
                               (TopFrameHeight - TextBoxHeight) / 2, TextBoxWidth, TextBoxHeight);
    m_bottomframe->setGeometry(0, h - BottomFrameHeight, w, BottomFrameHeight);
    // The bar takes a third of the width up to 160 pixels: at w=600 it is 160, at w=300 it is 100.
    const int progressWidth = std::min(160, w / 3);
    // Starting at x=26 leaves room for the 16-pixel mark placed at x=5.
    m_pathframe->setGeometry(26, 0, w - 26 - progressWidth - 10, BottomFrameHeight);
    m_progress->setGeometry(w - progressWidth - 6, 4, progressWidth, BottomFrameHeight - 8);
    // The notice takes the progress bar's place once the load is over, and as much more
    // room as its text needs.
    const int noticeWidth = std::min(w / 2, m_notice->sizeHint().width() + 4);
    m_notice->setGeometry(w - noticeWidth - 6, 0, noticeWidth, BottomFrameHeight);
    // While the notice shows, the path shrinks to make room for it: at w=800 with a hint of 150,
    // the notice is 154 wide and the path 800-26-154-10=610.
    if (m_notice->isVisible())
        m_pathframe->resize(std::max(0, w - 26 - noticeWidth - 10), BottomFrameHeight);
    // The pane fills the space between the two bars, one pixel below the toolbar.
    const QRect paneRect(0, TopFrameHeight + 1, w, h - TopFrameHeight - BottomFrameHeight - 1);
    // An unchanged geometry brings no resize event, so the grid is laid out directly.
    if (m_pane->geometry() != paneRect)
        m_pane->setGeometry(paneRect);  // lays the grid out through the pane's resize
    else
        m_pane->layoutFrames();
}

void PictureView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The window is shown again after a slide show; the flag keeps that from reloading.
    if (m_activated)
        return;
    m_activated = true;
    // Only the first activation loads; later loads come from Refresh.
    QTimer::singleShot(0, this, [this] {
        if (!m_loading)
            Load_Dia();
    });
}

QString PictureView::imageCountText() const
{
    const int count = int(m_files.size());
    // The count is files minus deletions, e.g. 10 files with 3 deleted gives "Images: 7".
    const int n = m_deletedCount > count ? count : count - m_deletedCount;
    return QStringLiteral("Images: %1").arg(n);
}

void PictureView::showCount()
{
    // Hovering turns the text orange; the count always restores its own colour.
    QPalette pal = m_textframe->palette();
    pal.setColor(QPalette::WindowText, kCountColour);
    m_textframe->setPalette(pal);
    m_textframe->setFullText(imageCountText());
}

void PictureView::showHover(const QString &text)
{
    QPalette pal = m_textframe->palette();
    pal.setColor(QPalette::WindowText, kHoverColour);
    m_textframe->setPalette(pal);
    m_textframe->setFullText(text);
}

void PictureView::setPath(const QString &text)
{
    m_pathframe->setFullText(text);
}

QString PictureView::statusText() const
{
    return m_textframe->fullText();
}

QColor PictureView::statusColour() const
{
    return m_textframe->palette().color(QPalette::WindowText);
}

QString PictureView::pathText() const
{
    return m_pathframe->fullText();
}

QString PictureView::unreadableNotice() const
{
    // Visibility is judged relative to the window, so the answer holds before the window itself is
    // shown.
    return m_notice->isVisibleTo(this) ? m_notice->text() : QString();
}

bool PictureView::isUnreadable(int index) const
{
    // An index out of range, or any index before a load has sized the list, counts as readable.
    return index >= 0 && size_t(index) < m_unreadable.size() && m_unreadable[size_t(index)];
}

bool PictureView::progressVisible() const
{
    return m_progress->isVisibleTo(this);
}

int PictureView::progressValue() const
{
    return m_progress->value();
}

QString PictureView::filePath(int index) const
{
    // Out-of-range indexes give an empty path, which fileExists treats as missing.
    if (index < 0 || index >= m_files.size())
        return {};
    return m_folderPath + m_files[index];
}

QStringList PictureView::filePaths() const
{
    QStringList paths;
    paths.reserve(m_files.size());
    for (const QString &name : m_files)
        paths << m_folderPath + name;
    return paths;
}

bool PictureView::fileExists(int index) const
{
    const QString path = filePath(index);
    // Existence is tested through filenames, which also finds names that are not UTF-8.
    return !path.isEmpty() && filenames::exists(path);
}

void PictureView::redrawFrame(int index)
{
    // Each redraw reads both states again, so a file that has vanished from disk is drawn as
    // deleted.
    m_pane->setFrameState(index, m_selection.isSelected(index), !fileExists(index));
}
