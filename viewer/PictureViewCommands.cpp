// The viewer window's load and commands: Load_Dia, Open, drop, Refresh, Delete, Edit, the
// thumbnail menu and the input from the thumbnail pane.
#include "viewer/PictureView.h"

#include "common/AppState.h"
#include "common/FileTests.h"
#include "controls/FormServices.h"
#include "viewer/ElidedLabel.h"
#include "viewer/PictureFolder.h"
#include "viewer/ThumbnailPane.h"
#include "viewer/ViewerTexts.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/frmPicOptions.h"
#include "viewer/frmSlideShow.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

bool anyModifier(Qt::KeyboardModifiers m)
{
    return m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

} // namespace

void PictureView::Load_Dia()
{
    m_loading = true;
    m_loadIndex = 0;
    m_unreadable.assign(size_t(m_files.size()), false);
    m_unreadableCount = 0;
    m_notice->hide();
    m_selection.setListCount(int(m_files.size()));
    if (m_files.isEmpty()) {
        setPath(m_listedFolder);
        m_textframe->setFullText(QStringLiteral("Images: 0"));
        m_image1->show();
        Form_Resize();
        WheelHook();
        m_loadRunning = false;
        emit loadEnded();
        return;
    }
    m_progress->setMaximum(int(m_files.size()));
    m_progress->setValue(0);
    setCursor(Qt::WaitCursor);
    m_progress->show();
    m_loadRunning = true;
    // The pictures are decoded on worker threads; the window takes them in the list's order,
    // in short slices of the event loop, so it answers input and can be closed between any two.
    m_loader.start(filePaths());
    // Thumbnails decoded before the load began announced themselves to no one.
    if (m_loader.nextReady())
        m_loadTimer->start();
}

void PictureView::stopLoader()
{
    m_loadTimer->stop();
    m_loader.cancel();
}

void PictureView::loadStep()
{
    if (!m_loading || !m_loadRunning) {
        // Closing asked the load to stop; it ends here, after the last finished picture.
        stopLoader();
        if (m_loadRunning)
            m_loadAborted = true;
        m_loadRunning = false;
        return;
    }
    // Every thumbnail that is ready joins the pane in the list's order, for at most a slice of
    // a screen refresh; the pane, the progress bar and the count are laid out and painted once
    // for them all. Painting once per picture held the decoding threads back behind the
    // window, and input waits at most one slice.
    QElapsedTimer slice;
    slice.start();
    int added = 0;
    while (m_loadIndex < m_files.size()) {
        std::optional<ThumbnailResult> thumb = m_loader.takeNext();
        if (!thumb)
            break;
        addLoadedFrame(m_loadIndex, *thumb);
        ++m_loadIndex;
        ++added;
        if (slice.elapsed() >= LoadSliceMs)
            break;
    }
    if (added == 0) {
        m_loadTimer->stop();  // resumed when the next thumbnail is ready
        return;
    }
    m_progress->setValue(m_loadIndex);
    m_textframe->setFullText(QStringLiteral("Images: %1").arg(m_loadIndex));
    Form_Resize();
    m_pane->show();
    if (m_loadIndex >= m_files.size())
        finishLoad();
    else if (!m_loader.nextReady())
        m_loadTimer->stop();
}

void PictureView::addLoadedFrame(int i, const ThumbnailResult &thumb)
{
    m_selection.addFileCount(false);
    if (thumb.thumbnail.isNull()) {
        // A file that cannot be read gets its frame with a plain mark, and the load goes on:
        // one damaged file must not hide the rest of the folder.
        m_unreadable[size_t(i)] = true;
        ++m_unreadableCount;
        m_pane->addFrame(ThumbnailMaker::unreadableTile(m_files[i]),
                         QRect(0, 0, viewergeo::ThumbWidth, viewergeo::ThumbHeight));
    } else {
        m_pane->addFrame(thumb.thumbnail, viewergeo::thumbnailPlacement(thumb.pictureSize));
    }
}

void PictureView::finishLoad()
{
    stopLoader();
    unsetCursor();
    m_progress->hide();
    m_image1->show();
    m_textframe->setFullText(QStringLiteral("Images: %1").arg(m_files.size()));
    setPath(m_listedFolder);
    // One line for all files that could not be read, never a box per file.
    if (m_unreadableCount > 0) {
        m_notice->setText(viewertexts::unreadableCount(m_unreadableCount));
        m_notice->show();
    }
    Form_Resize();
    WheelHook();
    m_loadRunning = false;
    emit loadEnded();
}

void PictureView::closeEvent(QCloseEvent *e)
{
    m_loading = false;
    if (m_loadRunning) {
        stopLoader();
        m_loadAborted = true;
        m_loadRunning = false;
    }
    unsetCursor();
    WheelUnhook();
    m_options->close();
    e->accept();
}

void PictureView::btnOpen_Click()
{
    // A new folder while thumbnails load would mix two lists; the command waits for the load.
    if (m_loadRunning)
        return;
    WheelUnhook();
    const QString chosen = m_services.chooseFolder
        ? m_services.chooseFolder(this)
        : BrowseForFolder(this, QStringLiteral("Search Folder"), 1);
    changeFolder(chosen);
}

void PictureView::openFolder(const QString &folder)
{
    if (m_loadRunning)
        return;
    WheelUnhook();
    changeFolder(folder);
}

void PictureView::dropFolders(const QStringList &paths)
{
    if (m_loadRunning || paths.isEmpty())
        return;
    WheelUnhook();
    // Only the first dropped path counts; a dropped file is no folder and changes nothing.
    changeFolder(paths.first());
}

void PictureView::changeFolder(const QString &candidate)
{
    const QString remembered = m_listedFolder;
    if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
        m_listedFolder = picturefolder::resolveFolder(candidate, m_listedFolder).chopped(1);
    if (m_listedFolder.isEmpty())
        m_listedFolder = QStringLiteral("/");
    m_folderPath = picturefolder::withTrailingSlash(m_listedFolder);
    if (m_listedFolder != remembered)
        btnReload_Click();
    else
        WheelHook();
}

void PictureView::btnReload_Click()
{
    if (m_loadRunning)
        return;
    WheelUnhook();
    m_image1->hide();
    m_pane->scrollBar()->hide();
    setPath(QString());
    m_pane->clearFrames();
    m_selection.reset();
    m_files = picturefolder::listPictures(m_folderPath);
    m_deletedCount = 0;
    Load_Dia();
}

void PictureView::btnDelete_Click()
{
    WheelUnhook();
    if (m_files.size() - m_deletedCount != 0) {
        QStringList paths;
        for (int i : m_selection.selectedIndexes())
            if (fileExists(i))
                paths << filePath(i);
        // Nothing selected that still exists: nothing is asked and the selection stays.
        if (!paths.isEmpty()) {
            const fileactions::TrashOutcome outcome =
                fileactions::trashFiles(paths, prompts(), m_services.trash);
            if (!outcome.aborted) {
                m_selection.clearSelectionExcept(-1);
                m_deletedCount += outcome.moved;
                showCount();
                if (!outcome.failed.isEmpty())
                    prompts().ask(fileactions::failedText(outcome.failed), PromptButtons::Ok,
                                  PromptIcon::Warning, windowTitle());
            }
        }
    }
    WheelHook();
}

void PictureView::btnBearbeiten_Click()
{
    const int i = m_selection.anchor();
    if (!fileExists(i))
        return;
    m_services.open(filePath(i));
}

void PictureView::btnPlay_Click()
{
    if (m_files.isEmpty()) {
        prompts().ask(QStringLiteral("There are no image files in this directory."),
                      PromptButtons::Ok, PromptIcon::Information, windowTitle());
        return;
    }
    if (m_files.size() == 1) {
        prompts().ask(QStringLiteral("There is only one image files in this directory."),
                      PromptButtons::Ok, PromptIcon::Information, windowTitle());
        return;
    }
    if (m_services.playSlideShow) {
        m_services.playSlideShow(m_selection.anchor());
        return;
    }
    if (!m_slideShow) {
        m_slideShow = std::make_unique<frmSlideShow>();
        connect(m_slideShow.get(), &frmSlideShow::closed, this, [this] {
            show();
            activateWindow();
        });
        connect(m_slideShow.get(), &frmSlideShow::nothingToShow, this, [this] {
            m_slideShow->cmd_exit_Click();
            prompts().ask(QStringLiteral("There are no image files in this directory."),
                          PromptButtons::Ok, PromptIcon::Information, windowTitle());
        });
    }
    // The browser steps aside while the show runs; Exit and Esc bring it back as it was.
    if (m_slideShow->startShow(m_folderPath, m_files, m_selection.anchor(), m_slideScreen))
        hide();
}

void PictureView::mnuinfo_Click()
{
    QString name = m_picInfo;
    if (name.isEmpty() && m_selection.anchor() < m_files.size())
        name = m_files.value(m_selection.anchor());
    m_options->Pic_Options(m_folderPath, name);
}

void PictureView::pressFrame(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                             QPoint globalPos)
{
    // A deleted picture cannot be clicked: no selection, no menu.
    if (!m_selection.click(index, anyModifier(modifiers)))
        return;
    const QString name = m_files.value(index);
    setPath(m_folderPath + name);
    m_textframe->setFullText(QStringLiteral("File Name: ") + picturefolder::nameWithoutExtension(name));
    m_picInfo = name;
    if (button == Qt::RightButton)
        m_menu->popup(globalPos);
}

void PictureView::movePointer(int index, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    if (buttons & Qt::RightButton)
        return;
    if (index < 0) {
        showCount();
        return;
    }
    showHover(fileExists(index)
                  ? QStringLiteral("File Name: ")
                        + picturefolder::nameWithoutExtension(m_files.value(index))
                  : QStringLiteral("File Name: deleted picture!"));
    if (buttons & Qt::LeftButton)
        m_selection.dragTo(index, anyModifier(modifiers));
}

void PictureView::doubleClickFrame(int index)
{
    if (fileExists(index))
        btnBearbeiten_Click();
}

void PictureView::turnWheel(int delta)
{
    if (!m_wheelHooked || delta == 0)
        return;
    const QScrollBar *bar = m_pane->scrollBar();
    const ScrollBarState state{bar->value(), bar->minimum(), bar->maximum(), bar->singleStep(),
                               bar->pageStep()};
    m_pane->setScrollValue(m_wheel.scroll(delta, state));
}

void PictureView::keyPressEvent(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool shift = (mods & Qt::ShiftModifier) && !(mods & (Qt::ControlModifier | Qt::AltModifier));
    WheelUnhook();
    switch (e->key()) {
    case Qt::Key_Delete:
        btnDelete_Click();
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        m_selection.arrow(SelectionModel::Step::Back, shift);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        m_selection.arrow(SelectionModel::Step::Forward, shift);
        break;
    default:
        WheelHook();
        QWidget::keyPressEvent(e);
        return;
    }
    WheelHook();
    e->accept();
}

bool PictureView::eventFilter(QObject *watched, QEvent *e)
{
    static const char *const hoverTexts[5] = {"Open", "Delete", "Refresh", "Edit", "Slide Show"};
    for (int i = 0; i < 5; ++i) {
        if (watched != m_buttons[i])
            continue;
        if (e->type() == QEvent::Enter)
            showHover(QString::fromLatin1(hoverTexts[i]));
        else if (e->type() == QEvent::Leave)
            showCount();
        return false;
    }
    // The buttons do not track the pointer, so a move over one reaches the bar as well: only a
    // move over the bar's own background puts back the count, or a button's text would be
    // overwritten as soon as it shows.
    if (watched == m_topframe && e->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent *>(e)->position().toPoint();
        const QWidget *under = m_topframe->childAt(at);
        if (std::find(std::begin(m_buttons), std::end(m_buttons), under) == std::end(m_buttons))
            showCount();
    }
    return QWidget::eventFilter(watched, e);
}
