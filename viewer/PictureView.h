#pragma once
// The viewer's window: a toolbar (Open, Delete, Refresh, Edit, Slide Show) with the status
// text, the thumbnail pane and a bottom bar with the folder path and the load progress. A load
// takes the thumbnails decoded so far in short event-loop slices, so the window stays usable,
// and closing the window stops it. Files are deleted to the desktop's trash and opened with the
// desktop's program; both, the questions and the folder chooser come in through ViewerServices.

#include "viewer/FileActions.h"
#include "viewer/SelectionModel.h"
#include "viewer/ThumbnailLoader.h"
#include "viewer/WheelScroll.h"

#include <QWidget>
#include <functional>
#include <memory>

class ElidedLabel;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class QToolButton;
class ThumbnailPane;
class frmPicOptions;
class frmSlideShow;

struct ViewerServices {
    Prompts *prompts = nullptr;  // questions and message boxes; nullptr: the program's own
    fileactions::TrashFn trash = fileactions::moveToDesktopTrash;
    fileactions::OpenFn open = fileactions::openWithDesktop;
    // The folder chooser; empty when cancelled.
    std::function<QString(QWidget *owner)> chooseFolder;
    // The slide show, started from the given position of the list; empty: the viewer's own
    // full-screen show.
    std::function<void(int startIndex)> playSlideShow;
    int wheelLinesPerNotch = 3;
    // What makes one thumbnail on the decoding threads; empty: ThumbnailMaker::make.
    ThumbnailLoader::Maker makeThumbnail;
};

class PictureView : public QWidget {
    Q_OBJECT
public:
    PictureView(const QString &requestedFolder, ViewerServices services, QWidget *parent = nullptr);
    ~PictureView() override;

    // The window's commands, named as the toolbar and the menu call them.
    void Load_Dia();
    void btnOpen_Click();
    void btnReload_Click();
    void btnDelete_Click();
    void btnBearbeiten_Click();
    void btnPlay_Click();
    void mnuinfo_Click();
    void openFolder(const QString &folder);   // Open with a chosen folder
    void dropFolders(const QStringList &paths);

    // State the tests and the slide show read.
    const QString &folderPath() const { return m_folderPath; }
    const QStringList &files() const { return m_files; }
    bool loadRunning() const { return m_loadRunning; }
    bool loadAborted() const { return m_loadAborted; }
    bool loadFinished() const { return m_loading && !m_loadRunning; }
    int deletedCount() const { return m_deletedCount; }
    QString statusText() const;
    QColor statusColour() const;
    QString pathText() const;
    bool progressVisible() const;
    int progressValue() const;
    // The bottom bar's line on the files of the last load that could not be read; empty when
    // every file was read.
    QString unreadableNotice() const;
    bool isUnreadable(int index) const;
    bool wheelHooked() const { return m_wheelHooked; }
    QString picInfo() const { return m_picInfo; }
    SelectionModel &selection() { return m_selection; }
    ThumbnailPane *pane() const { return m_pane; }
    frmPicOptions *characteristics() const { return m_options; }
    QMenu *thumbnailMenu() const { return m_menu; }
    frmSlideShow *slideShow() const { return m_slideShow.get(); }
    // The slide show's canvas size; empty: the screen's (tests choose a small one).
    void setSlideScreen(QSize size) { m_slideScreen = size; }
    QString imageCountText() const;

    // Input as the pane reports it (also used by tests).
    void pressFrame(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                    QPoint globalPos = {});
    void movePointer(int index, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void doubleClickFrame(int index);
    void turnWheel(int delta);

signals:
    void loadEnded();

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // How long one load step may add thumbnails before the window paints and takes input.
    static constexpr int LoadSliceMs = 12;
    void buildToolbar();
    void buildBottomBar();
    void Form_Resize();
    void loadStep();
    void addLoadedFrame(int i, const ThumbnailResult &thumb);
    void finishLoad();
    void stopLoader();
    void changeFolder(const QString &candidate);
    void showCount();
    void showHover(const QString &text);
    void setPath(const QString &text);
    void redrawFrame(int index);
    bool fileExists(int index) const;
    QString filePath(int index) const;
    QStringList filePaths() const;
    void WheelHook() { m_wheelHooked = true; }
    void WheelUnhook() { m_wheelHooked = false; }
    Prompts &prompts() const;

    ViewerServices m_services;
    QString m_folderPath;
    QString m_listedFolder;
    QStringList m_files;
    bool m_loading = false;
    bool m_loadRunning = false;
    bool m_loadAborted = false;
    bool m_wheelHooked = false;
    bool m_activated = false;
    int m_deletedCount = 0;
    int m_loadIndex = 0;
    std::vector<bool> m_unreadable;  // per listed file, from the last load
    int m_unreadableCount = 0;
    QString m_picInfo;
    SelectionModel m_selection;
    WheelScroll m_wheel;
    ThumbnailLoader m_loader;

    QFrame *m_topframe = nullptr;
    QToolButton *m_buttons[5] = {};
    QFrame *m_textframeBG = nullptr;
    ElidedLabel *m_textframe = nullptr;
    ThumbnailPane *m_pane = nullptr;
    QFrame *m_bottomframe = nullptr;
    QLabel *m_image1 = nullptr;
    ElidedLabel *m_pathframe = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_notice = nullptr;  // how many files could not be read
    QTimer *m_loadTimer = nullptr;
    QMenu *m_menu = nullptr;
    frmPicOptions *m_options = nullptr;
    std::unique_ptr<frmSlideShow> m_slideShow;
    QSize m_slideScreen;
};
