#pragma once
// The preview window: a fresh frame drawn with the overlay page's edit state, one screen pixel
// per frame pixel, refreshed every five seconds and after each edit. On it the user drags the
// picture and text handles to place the overlays, and picks the overlay picture's transparent
// colour from the frame. It opens while the overlay page is in use and closes itself once the
// options view is left.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>

class OverlayPage;
class QTimer;
class xp_canvas;
class PreviewPicture;
class PreviewHandle;

struct VorschauHooks {
    // GrabFrame: one frame into PreviewImage with the edit state; it yields while it waits.
    std::function<void()> grabFrame;
    std::function<QImage()> previewImage;
    // F1: the help page through the options password gate.
    std::function<void()> openHelp;
    // The main window's frame on the screen: the preview opens beside it, not over its page.
    std::function<QRect()> anchorRect;
};

class Vorschau : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 5000;
    static constexpr int kBlinkMs = 200;
    static constexpr QPoint kPictureOrigin{8, 32};  // 120, 480 twips

    Vorschau(OverlayPage &page, VorschauHooks hooks, QWidget *parent = nullptr);
    ~Vorschau() override;

    // "Preview - 320 x 240", or "Vorschau - 320 x 240" in German.
    static QString previewCaption(int width, int height, const QString &languageName);
    // The window for a frame: 8 pixels beside and below the picture, 32 above it.
    static QSize windowSizeFor(QSize frame);
    // A handle's place while dragged: the grip stays under the pointer; a place at or beyond
    // the frame's right or bottom edge stops one pixel inside it.
    static QPoint dragPosition(QPoint handle, QPoint grip, QPoint pointer, QSize frame);
    // The edit position stored on release: negative coordinates become 0.
    static QPoint storedPosition(QPoint handle);
    // Where the window opens: beside the anchor (right, left, below, above) where the screen
    // has room; otherwise in the screen corner that covers the least of it, the lower left
    // first among near-equal ones (it hides the fewest controls the overlay page needs).
    // Always wholly on the screen when the window fits on it.
    static QPoint placeBeside(QRect anchor, QSize window, QRect screen);

    void RefreshPreview();
    void ShowTextHandle(bool show);
    void ShowPictureHandle(bool show);
    void Picture1_Click();
    // The page's transparent-colour button: the picking pointer, the mouse in the middle.
    void startColourPick();
    void closePreview();
    // Every five seconds while open: closes a window that is suppressed or hidden, else refreshes.
    void refresh_timer_Timer();

    // F1 opens the help page; the program's wiring gives the way there.
    void setOpenHelp(std::function<void()> openHelp) { m_hooks.openHelp = std::move(openHelp); }

    bool isOpen() const { return m_open; }
    bool isPicking() const { return m_picking; }
    PreviewHandle *pictureHandle() const { return m_picHandle; }
    PreviewHandle *textHandle() const { return m_txtHandle; }
    QWidget *picture() const;
    QTimer *refreshTimer() const { return m_refreshTimer; }

protected:
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void open();
    void pickAt(QPoint pixel);
    void handleReleased(PreviewHandle *handle);
    void renderTextHandle();
    void layoutFor(QSize frame);
    void placeWindow();

    OverlayPage &m_page;
    VorschauHooks m_hooks;
    xp_canvas *m_frame = nullptr;
    QWidget *m_close = nullptr;
    PreviewPicture *m_picture = nullptr;
    PreviewHandle *m_picHandle = nullptr;
    PreviewHandle *m_txtHandle = nullptr;
    QTimer *m_refreshTimer = nullptr;
    bool m_open = false;       // set at the end of opening, cleared at closing
    bool m_opening = false;
    QSize m_placedFor;  // the size the window was last placed for
    QPoint m_placedAt;  // where it was placed; another place means the user moved it
    bool m_picking = false;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
};
