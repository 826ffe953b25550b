/*
 * Draws a skinned window frame into a cached image and turns mouse actions on it into moving,
 * resizing and maximising its host window. Every setter, resize and focus request runs
 * LayoutFrame, which rebuilds the cached chrome image, refreshes the cursor, repaints, reshapes a
 * registered host and emits Resize. paintEvent only copies that cache. One press state lasts from
 * press to release. Inner and caption presses report mouse signals, a drag moves the window by
 * hand, and a grip press remembers its zone and start point and resizes the host once, on release.
 * Keys are reported as signals and then passed on.
 */
#include "controls/xp_canvas.h"

#include "controls/FrameGeometry.h"
#include "controls/MouseArgs.h"
#include "controls/SkinCatalog.h"
#include "controls/SkinPictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QWindow>

const QColor xp_canvas::PanelColour(211, 217, 228);

namespace {

// Measuring and drawing share this one font, so the rectangle from captionTextRect matches the
// text that paintCaption draws.
QFont captionFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    f.setBold(true);
    return f;
}

// A horizontal strip keeps its 5-pixel ends and stretches only its middle.
void paintHorizontalStrip(QPainter &p, const QRect &dest, const QImage &pic)
{
    if (pic.isNull() || dest.width() <= 0)
        return;
    // For a destination 100 wide and a picture 30 wide, each end copies 5 columns, and the middle
    // maps source columns 5..24 onto 90 destination columns.
    const int W = dest.width(), H = dest.height(), w = pic.width(), h = pic.height();
    const int x = dest.x(), y = dest.y();
    p.drawImage(QRect(x, y, 5, H), pic, QRect(0, 0, 5, h));
    // When either width is 10 or less, only the ends are drawn, and they overlap if the
    // destination is narrower than 10.
    if (W > 10 && w > 10)
        p.drawImage(QRect(x + 5, y, W - 10, H), pic, QRect(5, 0, w - 10, h));
    p.drawImage(QRect(x + W - 5, y, 5, H), pic, QRect(w - 5, 0, 5, h));
}

} // namespace

// The back colour starts from the palette's button colour. The four skin pictures are loaded once,
// here.
xp_canvas::xp_canvas(QWidget *parent, const QString &skinFolder)
    : QWidget(parent)
    , m_backColor(palette().color(QPalette::Button))
    , m_left(loadSkinPicture(skin::FrameLeft, skinFolder))
    , m_right(loadSkinPicture(skin::FrameRight, skinFolder))
    , m_top(loadSkinPicture(skin::FrameTop, skinFolder))
    , m_bottom(loadSkinPicture(skin::FrameBottom, skinFolder))
{
    // The chrome image always has the widget's size, so paintEvent covers every pixel and Qt need
    // not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves with no button held, so the resize cursor follows the pointer over
    // the edges.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(minimumFrameSize());
    // Builds the first chrome image, so paintEvent has something to draw before any resize.
    LayoutFrame();
}

void xp_canvas::setCaption(const QString &text)
{
    m_caption = text;
    // The caption also becomes the title of the top-level window.
    window()->setWindowTitle(text);
    LayoutFrame();
}

void xp_canvas::setIcon(const QImage &icon)
{
    m_icon = icon;
    LayoutFrame();
}

void xp_canvas::setFixed_Single(bool fixed)
{
    m_fixed = fixed;
    LayoutFrame();
}

void xp_canvas::setBackColor(const QColor &c)
{
    m_backColor = c;
    update();
}

QRect xp_canvas::captionTextRect() const
{
    const QFontMetrics fm(captionFont());
    // With an icon, which is drawn at x 8..24, the text starts at 28. Without one it starts at 9.
    const int left = m_icon.isNull() ? 9 : 28;
    return QRect(left, 8, fm.horizontalAdvance(m_caption), fm.height());
}

QSize xp_canvas::minimumFrameSize() const
{
    // Room for both top grips, the caption's first letters and a caption button, and for the
    // bottom strip under the caption bar.
    return QSize(4 * frame::GripSize + 40, frame::CaptionHeight + frame::BorderWidth + 4);
}

void xp_canvas::LayoutFrame()
{
    // A fixed frame takes the panel colour again at every layout.
    if (m_fixed)
        m_backColor = PanelColour;
    // The chrome is rebuilt first, because shapeHost reads the host's top rows from it.
    paintChrome();
    // The zones move with the size, so the cursor is recomputed for where the pointer now is.
    updateCursor(mapFromGlobal(QCursor::pos()));
    update();
    if (m_shapedHost)
        shapeHost();
    // Resize is emitted on every layout, including changes of caption, icon or focus, not only on
    // changes of size.
    emit Resize();
}

void xp_canvas::paintChrome()
{
    // Clamped to 1 so a zero-sized widget still gets a valid image.
    const int W = std::max(width(), 1), H = std::max(height(), 1);
    m_chrome = QImage(W, H, QImage::Format_RGB32);
    m_chrome.fill(m_backColor);
    QPainter p(&m_chrome);
    // The side strips fill the height between the caption bar and the bottom border, and are
    // skipped when nothing is left between them.
    const int side = H - frame::CaptionHeight - frame::BorderWidth;
    if (side > 0) {
        if (!m_left.isNull())
            p.drawImage(QRect(0, frame::CaptionHeight, 5, side), m_left);
        if (!m_right.isNull())
            p.drawImage(QRect(W - 5, frame::CaptionHeight, 5, side), m_right);
    }
    paintHorizontalStrip(p, QRect(0, 0, W, frame::CaptionHeight), m_top);
    paintHorizontalStrip(p, QRect(0, H - frame::BorderWidth, W, frame::BorderWidth), m_bottom);
    // The panel leaves a 2-pixel margin at the left, right and bottom and is painted over the
    // strips. The icon and caption come after it, so they stay on top.
    if (m_fixed)
        p.fillRect(QRect(2, 29, W - 4, H - 31), PanelColour);
    if (!m_icon.isNull())
        p.drawImage(QRect(8, 8, 16, 16), m_icon);
    paintCaption(p);
}

void xp_canvas::paintCaption(QPainter &p) const
{
    const QRect r = captionTextRect();
    p.setFont(captionFont());
    // The baseline is the top of the rectangle plus the ascent, so the glyphs fall inside the
    // rectangle that captionTextRect reports.
    const int baseline = r.top() + QFontMetrics(captionFont()).ascent();
    p.setPen(QColor(255, 255, 255));
    // A white copy offset by one pixel down and right is drawn first, and it shows as a shadow
    // under the dark text.
    p.drawText(QPoint(r.left() + 1, baseline + 1), m_caption);
    p.setPen(QColor(0, 0, 64));
    p.drawText(QPoint(r.left(), baseline), m_caption);
}

void xp_canvas::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setClipRegion(e->region());
    p.drawImage(0, 0, m_chrome);
}

void xp_canvas::resizeEvent(QResizeEvent *)
{
    LayoutFrame();
}

bool xp_canvas::hostIsNormal() const
{
    // Maximised, minimised and full-screen hosts count as not normal. There, edges do not resize
    // and the caption does not drag.
    return !(window()->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

void xp_canvas::updateCursor(QPoint pos)
{
    // A fixed frame or a host that is not normal shows no resize cursors.
    if (m_fixed || !hostIsNormal()) {
        unsetCursor();
        return;
    }
    switch (frame::zoneAt(pos, size(), captionTextRect())) {
    case frame::LeftEdge:
    case frame::RightEdge: setCursor(Qt::SizeHorCursor); break;
    case frame::TopEdge:
    case frame::BottomEdge: setCursor(Qt::SizeVerCursor); break;
    case frame::TopLeft:
    case frame::BottomRight: setCursor(Qt::SizeFDiagCursor); break;
    case frame::TopRight:
    case frame::BottomLeft: setCursor(Qt::SizeBDiagCursor); break;
    default: unsetCursor(); break;
    }
}

// The signal is called through the member pointer with the button code, the modifier code and the
// local position as floats.
void xp_canvas::emitMouse(void (xp_canvas::*signal)(int, int, double, double), QMouseEvent *e, int button)
{
    (this->*signal)(button, ctl::shiftCode(e->modifiers()), e->position().x(), e->position().y());
}

void xp_canvas::startCaptionDrag(QMouseEvent *e)
{
    // The window manager moves the window when it can; otherwise the frame follows the pointer
    // itself until the button is released.
    QWindow *handle = window()->windowHandle();
    // startSystemMove returns true when the window manager has taken over the move.
    if (handle && handle->startSystemMove()) {
        // The window manager's move loop swallows the release, so it is raised here.
        m_press = Press::None;
        emitMouse(&xp_canvas::MouseUp, e, ctl::pressButton(e));
        return;
    }
    m_press = Press::Drag;
    // The offset between the pointer and the window's corner stays constant. With the pointer at
    // (300,120) and the window at (250,100), the offset is (50,20), and the pointer at (400,200)
    // moves the window to (350,180).
    m_dragOffset = e->globalPosition().toPoint() - window()->pos();
}

void xp_canvas::mousePressEvent(QMouseEvent *e)
{
    const frame::Zone zone = frame::zoneAt(e->position().toPoint(), size(), captionTextRect());
    if (zone == frame::Inner) {
        m_press = Press::Inner;
        emitMouse(&xp_canvas::MouseDown, e, ctl::pressButton(e));
    } else if (zone == frame::CaptionBar) {
        // A press on the caption text is not reported. A press elsewhere on the bar is reported as
        // MouseDown.
        const bool onText = captionTextRect().contains(e->position().toPoint());
        if (!onText)
            emitMouse(&xp_canvas::MouseDown, e, ctl::pressButton(e));
        m_press = Press::Caption;
        // Only the left button on a normal host starts a drag. Other presses stay in the Caption
        // state, and their release is reported as usual.
        if (e->button() == Qt::LeftButton && hostIsNormal())
            startCaptionDrag(e);
    } else {
        // A grip press changes nothing yet. It records the zone and the global start point for the
        // release.
        m_press = Press::Grip;
        m_gripCode = zone;
        m_downPoint = e->globalPosition().toPoint();
    }
}

void xp_canvas::mouseMoveEvent(QMouseEvent *e)
{
    // During a manual drag the window follows each move, and no mouse signals are emitted.
    if (m_press == Press::Drag) {
        window()->move(e->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    // The cursor changes only while no press is active, so it keeps its resize shape for the whole
    // grip drag.
    if (m_press == Press::None)
        updateCursor(e->position().toPoint());
    // Moves are reported while an inner press lasts, even outside the inner area, and whenever the
    // pointer is over the inner area.
    if (m_press == Press::Inner || frame::zoneAt(e->position().toPoint(), size()) == frame::Inner)
        emitMouse(&xp_canvas::MouseMove, e, ctl::moveButtons(e));
}

void xp_canvas::mouseReleaseEvent(QMouseEvent *e)
{
    // The press state is reset before anything else, so every return path leaves it at None.
    const Press press = std::exchange(m_press, Press::None);
    if (press == Press::Grip) {
        // The window changes once, at the release, as with the classic frame.
        if (!m_fixed && hostIsNormal()) {
            m_upPoint = e->globalPosition().toPoint();
            QWidget *host = window();
            // In each dimension the larger of the host's minimum and the frame's minimum applies.
            const QSize minimum = host->minimumSize().expandedTo(minimumFrameSize());
            // The new geometry comes from the pointer's travel between press and release, applied
            // to the grip's zone.
            host->setGeometry(frame::ResizeParentByGrip(host->geometry(), m_downPoint, m_upPoint, m_gripCode, minimum));
        }
        return;
    }
    emitMouse(&xp_canvas::MouseUp, e, ctl::pressButton(e));
    // MouseUp is always reported. Click also needs a press this widget saw, the left button and a
    // release inside the widget.
    if (press != Press::None && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Click();
}

void xp_canvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    const frame::Zone zone = frame::zoneAt(e->position().toPoint(), size(), captionTextRect());
    if (zone == frame::Inner) {
        // Marking an inner press makes the release that follows report MouseUp and Click as well.
        m_press = Press::Inner;
        emit DblClick();
        return;
    }
    // Only a double click on the caption bar of a resizable frame toggles the host between
    // maximised and normal.
    if (zone != frame::CaptionBar || m_fixed)
        return;
    QWidget *host = window();
    if (hostIsNormal())
        host->showMaximized();
    else
        host->showNormal();
}

// The frame reports keys but uses none itself: each goes on to the host window, whose own
// keys (F1 for help, say) must work while the frame holds the focus.
void xp_canvas::keyPressEvent(QKeyEvent *e)
{
    emit KeyDown(ctl::keyCode(e->key()), ctl::shiftCode(e->modifiers()));
    if (!e->text().isEmpty())
        emit KeyPress(e->text().at(0).unicode());
    e->ignore();
}

void xp_canvas::keyReleaseEvent(QKeyEvent *e)
{
    emit KeyUp(ctl::keyCode(e->key()), ctl::shiftCode(e->modifiers()));
    e->ignore();
}

void xp_canvas::SetFocus()
{
    setFocus();
    // The layout runs again, so the chrome is rebuilt after the focus change.
    LayoutFrame();
}

void xp_canvas::make_trans(QWidget *frm)
{
    if (!frm)
        return;
    // The host is remembered, so each later layout cuts its shape again.
    m_shapedHost = frm;
    shapeHost();
}

// The frame lies over the host's top rows, so its own drawing is what the host shows there;
// reading it from the cached chrome avoids rendering the whole window again on every resize.
void xp_canvas::shapeHost()
{
    // The image is at least 1 x 1. Pixels the frame does not cover stay black, so they are never
    // removed from the mask.
    QImage rows(m_shapedHost->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    rows.fill(Qt::black);
    QPainter(&rows).drawImage(mapTo(m_shapedHost, QPoint(0, 0)), m_chrome);
    m_shapedHost->setMask(frame::regionWithoutKeyInTopRows(rows, KeyColour, 6));
}

void xp_canvas::AutoFormShape(QWidget *bg, QRgb keyColour)
{
    // Rendering a hidden window delivers its pending resize, which may lay a frame out and
    // shape the window again; one shaping at a time is enough.
    static bool shaping = false;
    if (!bg || bg->width() <= 0 || bg->height() <= 0 || shaping)
        return;
    const QScopedValueRollback guard(shaping, true);
    // Only the top six rows of the window's own rendering are grabbed, in the format that the key
    // comparison reads.
    const QImage top = bg->grab(QRect(0, 0, bg->width(), 6)).toImage().convertToFormat(QImage::Format_RGB32);
    // The rest of the image is filled with black, so only the grabbed rows can hold the key
    // colour.
    QImage rows(bg->size(), QImage::Format_RGB32);
    rows.fill(Qt::black);
    QPainter(&rows).drawImage(0, 0, top);
    bg->setMask(frame::regionWithoutKeyInTopRows(rows, keyColour, 6));
}

void xp_canvas::AlwaysOnTop(QWidget *FrmID, bool &OnTop)
{
    // OnTop stays false only when there is no window.
    OnTop = false;
    if (!FrmID)
        return;
    const bool visible = FrmID->isVisible();
    FrmID->setWindowFlag(Qt::WindowStaysOnTopHint, OnTop = true);
    // Changing a window flag hides a visible window, so it is shown again.
    if (visible)
        FrmID->show();
}
