/*
 * Runs the preview window: it grabs a frame through the hooks, sizes the window to it, places it
 * beside the main window and shows the overlay handles over the picture. RefreshPreview is the
 * central step; open, the timer, clicks and handle releases all lead to it, and a refresh with a
 * frame opens a closed window. Handle drags pass through dragPosition, then storedPosition on
 * release into the mirror's edit positions. A colour pick sets the Shape2 swatch as the pointer
 * moves and stores it in TransColorEdit only on a click. The window shares the PreviewWanted,
 * PreviewActive and PreviewSuppressed flags with the program.
 */
#include "mainwindow/Vorschau.h"

#include "capture/OverlayPage.h"
#include "capture/Overlays.h"
#include "common/AppState.h"
#include "common/FileTests.h"
#include "common/Numbers.h"
#include "common/OptionsModel.h"
#include "common/SettingsStore.h"
#include "controls/SkinPictures.h"
#include "controls/xp_canvas.h"
#include "controls/xptopbuttons.h"
#include "imgx/ImageText.h"
#include "mainwindow/PreviewParts.h"
#include "mainwindow/SkinFolder.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int kMarginPx = 8;     // 120 twips left, right and below the picture
constexpr int kCloseInsetPx = 5; // 70 twips from the top and from the right edge
constexpr int kCloseSizePx = 19;

// These look up the settings mirror and a named option control again on each call.
SettingsMirror &mirror() { return settings().mirror; }
OptionControl &control(const char *name) { return settings().model().c(QLatin1String(name)); }

// The skin's pick cursor has its hotspot in the picture's middle; without that picture the
// standard crosshair is used.
QCursor pickingCursor()
{
    const QImage picture = loadSkinPicture("pick_cursor.png", programSkinFolder());
    if (picture.isNull())
        return QCursor(Qt::CrossCursor);
    return QCursor(QPixmap::fromImage(picture), picture.width() / 2, picture.height() / 2);
}

} // namespace

// A frameless tool window. The picture sits at kPictureOrigin inside the skinned frame, and both
// handles are children of the picture, so their positions are in frame pixels.
Vorschau::Vorschau(OverlayPage &page, VorschauHooks hooks, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_page(page), m_hooks(std::move(hooks))
{
    setWindowTitle(QStringLiteral("Vorschau"));
    m_frame = new xp_canvas(this, programSkinFolder());
    m_frame->setCaption(QStringLiteral("Vorschau"));
    m_frame->setFixed_Single(true);
    m_frame->setBackColor(xp_canvas::PanelColour);
    connect(m_frame, &xp_canvas::Click, this, &Vorschau::Picture1_Click);
    auto *close = new xptopbuttons(m_frame, programSkinFolder());
    close->setValue(xptopbuttons::Close);
    connect(close, &xptopbuttons::Click, this, &Vorschau::closePreview);
    m_close = close;

    m_picture = new PreviewPicture(m_frame);
    m_picture->move(kPictureOrigin);
    connect(m_picture, &PreviewPicture::clicked, this, &Vorschau::Picture1_Click);
    connect(m_picture, &PreviewPicture::pointerMoved, this, &Vorschau::pickAt);
    m_picHandle = new PreviewHandle(m_picture);
    m_txtHandle = new PreviewHandle(m_picture);
    for (PreviewHandle *handle : {m_picHandle, m_txtHandle}) {
        // The drag limit is the current frame's size, read on each move, so a new frame size
        // applies at once.
        connect(handle, &PreviewHandle::dragged, this, [this, handle](QPoint pointer) {
            const QSize frame = m_picture->image().size();
            handle->move(dragPosition(handle->pos(), handle->grip(), pointer, frame));
        });
        connect(handle, &PreviewHandle::released, this, [this, handle] { handleReleased(handle); });
    }

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(kRefreshMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &Vorschau::refresh_timer_Timer);
    // The window is sized for a 320 x 240 frame until the first grab gives the real size.
    layoutFor(QSize(320, 240));
}

Vorschau::~Vorschau()
{
    // Closing here clears the preview flags and stops the timer before the window goes.
    if (m_open)
        closePreview();
}

QWidget *Vorschau::picture() const { return m_picture; }

QString Vorschau::previewCaption(int width, int height, const QString &languageName)
{
    // Only the exact language name Deutsch gets the German prefix; any other name gets the English
    // one.
    const QString prefix = languageName == u"Deutsch" ? QStringLiteral("Vorschau - ") : QStringLiteral("Preview - ");
    return prefix + QString::number(width) + QStringLiteral(" x ") + QString::number(height);
}

QSize Vorschau::windowSizeFor(QSize frame)
{
    // Example: a 320 x 240 frame gives 336 x 280, that is 8 pixels on each side, the 32-pixel top
    // and 8 below.
    return {frame.width() + 2 * kMarginPx, kPictureOrigin.y() + frame.height() + kMarginPx};
}

QPoint Vorschau::dragPosition(QPoint handle, QPoint grip, QPoint pointer, QSize frame)
{
    // The handle moves by the pointer's offset from the grip: a handle at (10, 10) with grip (15,
    // 12) and pointer (40, 30) goes to (35, 28). Only the right and bottom are capped, so 400 on a
    // 320-wide frame becomes 319; storedPosition clamps negative places on release.
    int left = handle.x() - (grip.x() - pointer.x());
    int top = handle.y() - (grip.y() - pointer.y());
    if (left >= frame.width())
        left = frame.width() - 1;
    if (top >= frame.height())
        top = frame.height() - 1;
    return {left, top};
}

QPoint Vorschau::storedPosition(QPoint handle) { return {std::max(0, handle.x()), std::max(0, handle.y())}; }

QPoint Vorschau::placeBeside(QRect anchor, QSize window, QRect screen)
{
    // onScreen pulls a place back so the whole window lies on the screen; when the window is
    // larger than the screen, the left and top edges win.
    const auto onScreen = [&](QPoint at) {
        return QPoint(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - window.width())),
                      std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - window.height())));
    };
    // The four places beside the anchor come first, then the four screen corners from the lower
    // left; onScreen turns the raw corner points into places inside the screen.
    const QList<QPoint> candidates{
        onScreen({anchor.right() + 1, anchor.top()}),
        onScreen({anchor.left() - window.width(), anchor.top()}),
        onScreen({anchor.left(), anchor.bottom() + 1}),
        onScreen({anchor.left(), anchor.top() - window.height()}),
        onScreen({screen.left(), screen.bottom()}),
        onScreen({screen.left(), screen.top()}),
        onScreen({screen.right(), screen.bottom()}),
        onScreen({screen.right(), screen.top()}),
    };
    // The cost of a place is the anchor area the window would cover; a place that leaves the
    // anchor free costs 0.
    const auto covered = [&](QPoint at) {
        const QRect both = QRect(at, window).intersected(anchor);
        return qint64(both.width()) * both.height();
    };
    qint64 least = covered(candidates.first());
    for (const QPoint &at : candidates)
        least = std::min(least, covered(at));
    // Places that differ by a few rows count as equal, so the order above decides.
    const qint64 tolerance = least / 20;
    for (const QPoint &at : candidates)
        if (covered(at) <= least + tolerance)
            return at;
    return candidates.first();
}

void Vorschau::placeWindow()
{
    // Without an anchor hook the window keeps whatever place the window system gives it.
    if (!m_hooks.anchorRect)
        return;
    // A window the user has moved stays where the user put it.
    if (m_placedFor.isValid() && pos() != m_placedAt)
        return;
    const QRect anchor = m_hooks.anchorRect();
    // The screen is the one under the anchor's centre, or the primary screen when that centre lies
    // on none; an empty anchor or no screen leaves the window where it is.
    const QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (anchor.isEmpty() || !screen)
        return;
    // Keeping the place and size lets a later call tell a user move from its own, and lets
    // RefreshPreview place the window again only after a size change.
    m_placedAt = placeBeside(anchor, size(), screen->availableGeometry());
    m_placedFor = size();
    move(m_placedAt);
}

void Vorschau::layoutFor(QSize frame)
{
    const QSize window = windowSizeFor(frame);
    setFixedSize(window);
    m_frame->setGeometry(0, 0, window.width(), window.height());
    // The close button is 19 pixels square, 5 pixels from the right edge and 6 from the top.
    m_close->setGeometry(window.width() - kCloseSizePx - kCloseInsetPx, kCloseInsetPx + 1, kCloseSizePx, kCloseSizePx);
}

// Only one grab runs at a time: a refresh asked for while a grab waits (the grab yields to the
// event loop) runs once after it instead of nesting inside it.
void Vorschau::RefreshPreview()
{
    AppFlags &flags = app().flags;
    if (flags.PreviewSuppressed)
        return;
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    // A nested call, from grabFrame's event processing or the processEvents below, only sets
    // m_refreshAgain, and the loop then runs once more.
    m_refreshing = true;
    do {
        m_refreshAgain = false;
        // A closed window still wants a fresh frame to open on.
        const bool wanted = flags.PreviewWanted;
        // PreviewWanted is on during the grab whatever it was before; afterwards it gets its old
        // value, or stays on while the window is open or opening.
        flags.PreviewWanted = true;
        if (m_hooks.grabFrame)
            m_hooks.grabFrame();
        flags.PreviewWanted = wanted || m_open || m_opening;
        const QImage image = m_hooks.previewImage ? m_hooks.previewImage() : QImage();
        // No image, or suppression turned on during the grab, ends the loop and leaves the window
        // as it was.
        if (image.isNull() || flags.PreviewSuppressed)
            break;
        const QString caption = previewCaption(image.width(), image.height(), app().LanguageName);
        m_frame->setCaption(caption);
        setWindowTitle(caption);
        layoutFor(image.size());
        // Placing runs only when the window size differs from the size it was last placed for, so
        // a same-size refresh never moves it.
        if (size() != m_placedFor)
            placeWindow();
        m_frame->make_trans(this);
        m_picture->setImage(image);
        // m_refreshing is cleared before open because open calls RefreshPreview, which must then
        // run instead of only setting m_refreshAgain.
        if (!m_open && !m_opening) {
            m_refreshing = false;
            open();
            return;
        }
        // A window hidden some other way while open is shown again, and processEvents lets that
        // take effect before the next pass.
        if (!isVisible()) {
            show();
            QCoreApplication::processEvents();
        }
    } while (m_refreshAgain);
    m_refreshing = false;
}

void Vorschau::open()
{
    AppFlags &flags = app().flags;
    if (m_open || m_opening)
        return;
    // Opening is refused while the preview is suppressed or the main window is not yet activated,
    // and closePreview then resets the flags.
    if (flags.PreviewSuppressed || !flags.MainActivated) {
        closePreview();
        return;
    }
    m_opening = true;
    flags.PreviewActive = true;
    m_picHandle->showBlinking(false);
    m_txtHandle->showBlinking(false);
    flags.PreviewWanted = true;
    m_refreshTimer->start();
    SettingsMirror &m = mirror();
    // The edit positions start from the stored overlay positions, so drags begin from the saved
    // places.
    m.TextLeftEdit = m.TextLeft;
    m.TextTopEdit = m.TextTop;
    m.PicLeftEdit = m.PicLeft;
    m.PicTopEdit = m.PicTop;
    // m_open is set before placeWindow and RefreshPreview, so that refresh neither opens the
    // window again nor turns PreviewWanted off.
    m_open = true;
    m_opening = false;
    placeWindow();
    show();
    RefreshPreview();
    // Once open, the flag says whether the window really is the active one: a window system
    // that leaves the focus where it was sends no activation change to clear it.
    flags.PreviewActive = m_open && isActiveWindow();
}

void Vorschau::closePreview()
{
    AppFlags &flags = app().flags;
    if (m_picking) {
        // A pick that was never committed leaves no colour behind: the swatch goes back to
        // the colour in use, so a later save cannot store a colour the user did not choose.
        m_picking = false;
        // The mask keeps the low 24 bits of the value a committed pick wrote to TransColorEdit.
        control("Shape2").setFillColor(quint32(mirror().TransColorEdit) & 0xFFFFFF);
    }
    unsetCursor();
    m_open = false;
    flags.PreviewWanted = false;
    m_refreshTimer->stop();
    m_picHandle->showBlinking(false);
    m_txtHandle->showBlinking(false);
    hide();
    // PreviewActive is cleared after hide, so an activation change raised during hiding cannot
    // leave it on.
    flags.PreviewActive = false;
}

void Vorschau::refresh_timer_Timer()
{
    // A hidden window is closed here too, which clears the flags and stops this timer.
    if (app().flags.PreviewSuppressed || !isVisible()) {
        closePreview();
        return;
    }
    RefreshPreview();
}

// The text handle marks the text as the served picture shows it (the date and time filled
// in) and lets it show through: only the blinking frame is drawn, so the handle never covers
// the text it stands for.
void Vorschau::renderTextHandle()
{
    const SettingsMirror &m = mirror();
    const QString shown = ExpandOverlayText(control("Labelfont").caption(), QDateTime::currentDateTime(), QLocale::system());
    const QFontMetrics fm(m_page.labelFont());
    const QStringList lines = imgx::splitTextLines(shown);
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    const QSize size = QSize(width, int(lines.size()) * fm.height()) + QSize(1, 1);
    QImage clear(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    // The transparent picture only gives the handle its size; the handle is placed at the edit
    // position, not the stored one.
    m_txtHandle->setPicture(clear);
    m_txtHandle->move(m.TextLeftEdit, m.TextTopEdit);
}

void Vorschau::ShowTextHandle(bool show)
{
    if (!app().flags.MainActivated)
        return;
    // updateLabelfont runs before renderTextHandle measures with labelFont. Unlike
    // ShowPictureHandle, this opens the window even when the handle is being hidden.
    m_page.updateLabelfont();
    if (!m_open)
        open();
    if (show)
        renderTextHandle();
    // open can refuse, so blinking is set only when the window really is open.
    if (m_open)
        m_txtHandle->showBlinking(show);
}

void Vorschau::ShowPictureHandle(bool show)
{
    const AppFlags &flags = app().flags;
    if (!flags.MainActivated || flags.PreviewSuppressed)
        return;
    const QString file = control("picoverlay").text();
    // Only a readable picture file updates the handle and can open the window; otherwise the
    // blinking of an already open window is still set to show.
    if (show && FileExists(file)) {
        const QImage picture(file);
        if (!picture.isNull()) {
            m_picHandle->setPicture(picture);
            m_picHandle->move(mirror().PicLeftEdit, mirror().PicTopEdit);
            if (!m_open)
                open();
        }
    }
    if (m_open)
        m_picHandle->showBlinking(show);
}

void Vorschau::Picture1_Click()
{
    // Any click stops the handles blinking; during a pick it also commits the swatch colour to
    // TransColorEdit and gives back the normal cursors.
    for (PreviewHandle *handle : {m_txtHandle, m_picHandle})
        if (handle->isVisible())
            handle->showBlinking(false);
    if (m_picking) {
        m_picking = false;
        unsetCursor();
        m_picture->unsetCursor();
        mirror().TransColorEdit = int(control("Shape2").fillColor());
        ShowPictureHandle(false);
    }
    RefreshPreview();
}

void Vorschau::startColourPick()
{
    m_picking = true;
    const QCursor cursor = pickingCursor();
    setCursor(cursor);
    m_picture->setCursor(cursor);
    // The pointer jumps to the window's centre so the picking cursor starts over the preview.
    QCursor::setPos(mapToGlobal(rect().center()));
}

void Vorschau::pickAt(QPoint pixel)
{
    if (!m_picking)
        return;
    // Each pointer move over the picture sets the swatch to the pixel under it, converted with
    // j9::rgbToBgr; nothing is stored until a click.
    const QRgb rgb = m_picture->pixelAt(pixel);
    control("Shape2").setFillColor(j9::rgbToBgr(qRed(rgb), qGreen(rgb), qBlue(rgb)));
}

void Vorschau::handleReleased(PreviewHandle *handle)
{
    // Negative places from dragging past the top or left are stored as 0.
    const QPoint stored = storedPosition(handle->pos());
    SettingsMirror &m = mirror();
    if (handle == m_picHandle) {
        m.PicLeftEdit = stored.x();
        m.PicTopEdit = stored.y();
    } else {
        m.TextLeftEdit = stored.x();
        m.TextTopEdit = stored.y();
    }
    // A release stops blinking like a click on the picture, and the refresh shows the new edit
    // position.
    Picture1_Click();
    RefreshPreview();
}

void Vorschau::changeEvent(QEvent *e)
{
    // While opening, the window counts as active even before the window system activates it.
    if (e->type() == QEvent::ActivationChange)
        app().flags.PreviewActive = isActiveWindow() || m_opening;
    QWidget::changeEvent(e);
}

void Vorschau::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1 && m_hooks.openHelp)
        m_hooks.openHelp();
    QWidget::keyPressEvent(e);
}

void Vorschau::closeEvent(QCloseEvent *e)
{
    // The close request is ignored and turned into closePreview, so the window is only hidden and
    // can open again.
    e->ignore();
    closePreview();
}
