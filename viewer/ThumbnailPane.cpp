/*
 * Draws the thumbnail grid in one widget and turns mouse, wheel and drop input into frame indexes.
 * Frames are added one by one while a folder loads, and layoutFrames places them with layoutGrid
 * and sets the scroll bar from the result. Painting maps the dirty rectangle through the scroll
 * value to grid rows and draws only the frames that meet it. A left drag past the top or bottom
 * edge starts a timer that scrolls and reports the frame along that edge until the button is
 * released.
 */
#include "viewer/ThumbnailPane.h"

#include "viewer/Thumbnails.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

using namespace viewergeo;

namespace {
constexpr int AutoScrollIntervalMs = 30;
constexpr int AutoScrollStepPx = 10;
}

ThumbnailPane::ThumbnailPane(QWidget *parent)
    : QWidget(parent)
    , m_scroll(new QScrollBar(Qt::Vertical, this))
    , m_autoScroll(new QTimer(this))
{
    // The paint event fills every dirty pixel itself, so Qt need not clear the background first.
    // Mouse tracking lets moves without a button reach pointerMoved.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    m_scroll->hide();
    m_scroll->setFixedWidth(ScrollBarWidth);
    m_scroll->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: rgb(0,0,128); border: 1px solid rgb(224,224,224);"
        " width: 18px; margin: 16px 0 16px 0; }"
        "QScrollBar::handle:vertical { background: rgb(224,224,224); min-height: 20px; }"
        "QScrollBar::handle:vertical:hover { background: rgb(255,128,0); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { background: rgb(0,0,64);"
        " border: 1px solid rgb(224,224,224); height: 15px; subcontrol-origin: margin; }"
        "QScrollBar::add-line:vertical { subcontrol-position: bottom; }"
        "QScrollBar::sub-line:vertical { subcontrol-position: top; }"
        "QScrollBar::add-line:vertical:hover, QScrollBar::sub-line:vertical:hover {"
        " background: rgb(255,128,0); }"
        "QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical { width: 5px; height: 5px;"
        " background: rgb(224,224,224); }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    // Any scroll change repaints the whole pane, since every visible frame moves.
    connect(m_scroll, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    m_autoScroll->setInterval(AutoScrollIntervalMs);
    connect(m_autoScroll, &QTimer::timeout, this, &ThumbnailPane::autoScrollStep);
}

void ThumbnailPane::clearFrames()
{
    m_frames.clear();
    m_paintedFrames = 0;
    update();
}

void ThumbnailPane::addFrame(const QImage &thumbnail, const QRect &placement)
{
    // Only the part of the placement inside the thumbnail is kept, stored at three bytes per
    // pixel. Its top-left corner becomes the offset paintFrame draws it at.
    const QRect part = placement.intersected(thumbnail.rect());
    m_frames.push_back(Frame{thumbnail.copy(part).convertToFormat(QImage::Format_RGB888),
                             part.topLeft(), false, false});
}

void ThumbnailPane::setFrameState(int index, bool selected, bool deleted)
{
    if (index < 0 || index >= frameCount())
        return;
    Frame &f = m_frames[size_t(index)];
    // An unchanged state costs no repaint; a changed one repaints only that frame.
    if (f.selected == selected && f.deleted == deleted)
        return;
    f.selected = selected;
    f.deleted = deleted;
    update(frameRectInPane(index));
}

void ThumbnailPane::layoutFrames()
{
    const GridLayout before = m_grid;
    const int valueBefore = m_scroll->value();
    m_grid = layoutGrid(size(), ScrollBarWidth, frameCount());
    m_scroll->setGeometry(width() - ScrollBarWidth - 1, 0, ScrollBarWidth, height() - 1);
    // Every layout shows the first row again.
    m_scroll->setValue(0);
    m_scroll->setMaximum(m_grid.scrollMaximum);
    m_scroll->setSingleStep(m_grid.smallChange);
    m_scroll->setPageStep(std::max(1, m_grid.largeChange));
    m_scroll->setVisible(m_grid.scrollVisible);
    // While a load adds frames, the grid stands still: only the frames added since the last
    // layout need painting, not the whole pane.
    const bool sameGrid = before.columns == m_grid.columns && valueBefore == 0
        && m_paintedFrames <= frameCount() && m_paintedFrames > 0;
    // The partial repaint needs the same column count and a grid that was at the top before, since
    // the value is now reset to 0. It also needs a count that only grew from a non-zero start. A
    // resize or clearFrames sets m_paintedFrames to 0 and so forces a full repaint.
    if (sameGrid) {
        for (int i = m_paintedFrames; i < frameCount(); ++i)
            update(frameRectInPane(i));
    } else {
        update();
    }
    m_paintedFrames = frameCount();
}

int ThumbnailPane::scrollValue() const
{
    return m_scroll->value();
}

void ThumbnailPane::setScrollValue(int value)
{
    m_scroll->setValue(value);
}

int ThumbnailPane::frameAtPane(QPoint panePoint) const
{
    // Pane points are turned into grid coordinates by adding the scroll value before the lookup.
    return frameAt(panePoint + QPoint(0, scrollValue()), m_grid.columns, frameCount());
}

QRect ThumbnailPane::frameRectInPane(int index) const
{
    const QPoint at = framePosition(index, m_grid.columns) - QPoint(0, scrollValue());
    return {at, QSize(FrameWidth, FrameHeight)};
}

void ThumbnailPane::paintFrame(QPainter &p, int index, QPoint at) const
{
    const FramePictures &pics = FramePictures::instance();
    const Frame &f = m_frames[size_t(index)];
    if (f.deleted) {
        // A file that is gone always shows the normal frame with the marker.
        p.drawPixmap(at, pics.normal);
        p.drawPixmap(QRect(at + QPoint(ThumbLeft, ThumbTop), QSize(ThumbWidth, ThumbHeight)),
                     pics.deleted);
        return;
    }
    p.drawPixmap(at, f.selected ? pics.selected : pics.normal);
    const QPoint thumb = at + QPoint(ThumbLeft, ThumbTop);
    p.fillRect(QRect(thumb, QSize(ThumbWidth, ThumbHeight)), Qt::black);
    if (!f.picture.isNull())
        p.drawImage(thumb + f.offset, f.picture);
}

void ThumbnailPane::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.fillRect(e->rect(), QColor(0, 0, 128));
    if (m_frames.empty())
        return;
    // The dirty rectangle is turned into content coordinates and then into a row range. Whole rows
    // of indexes are walked, the last one clipped to the frame count, and each frame is still
    // tested against the rectangle. When the rows start past the last frame, first exceeds last
    // and nothing is drawn.
    const int top = scrollValue() + e->rect().top();
    const int bottom = scrollValue() + e->rect().bottom();
    const int columns = m_grid.columns;
    const int firstRow = std::max(0, (top - 4) / FrameHeight);
    const int lastRow = std::max(0, (bottom - 4) / FrameHeight);
    const int first = firstRow * columns;
    const int last = std::min(frameCount() - 1, (lastRow + 1) * columns - 1);
    for (int i = first; i <= last; ++i) {
        const QRect r = frameRectInPane(i);
        if (r.intersects(e->rect()))
            paintFrame(p, i, r.topLeft());
    }
}

void ThumbnailPane::resizeEvent(QResizeEvent *)
{
    m_paintedFrames = 0;  // a new size moves every frame
    layoutFrames();
}

void ThumbnailPane::mousePressEvent(QMouseEvent *e)
{
    // A press is reported for any button; only the left one is remembered, for a drag that may
    // follow.
    if (e->button() == Qt::LeftButton)
        m_leftDown = true;
    const int index = frameAtPane(e->position().toPoint());
    if (index >= 0)
        emit framePressed(index, e->button(), e->modifiers(), e->globalPosition().toPoint());
}

void ThumbnailPane::mouseDoubleClickEvent(QMouseEvent *e)
{
    const int index = frameAtPane(e->position().toPoint());
    if (index >= 0 && e->button() == Qt::LeftButton)
        emit frameDoubleClicked(index);
}

void ThumbnailPane::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_leftDown = false;
    // Any release ends edge scrolling.
    m_autoScroll->stop();
    const int index = frameAtPane(e->position().toPoint());
    if (index >= 0)
        emit frameReleased(index);
}

void ThumbnailPane::mouseMoveEvent(QMouseEvent *e)
{
    m_lastPointer = e->position().toPoint();
    m_lastModifiers = e->modifiers();
    // m_leftDown is refreshed from the buttons held at each move, not only from press and release.
    m_leftDown = e->buttons() & Qt::LeftButton;
    // Holding the button beyond the pane's top or bottom edge keeps the grid scrolling, and the
    // drag goes on at the frame along that edge rather than at frames out of sight.
    const bool beyond = m_lastPointer.y() < 0 || m_lastPointer.y() >= height();
    if (m_leftDown && beyond) {
        // Only the first move past the edge starts the timer. Later moves just update
        // m_lastPointer, which the timer reads.
        if (!m_autoScroll->isActive())
            m_autoScroll->start();
        emit pointerMoved(frameAtPane(edgePoint()), e->buttons(), e->modifiers());
        return;
    }
    m_autoScroll->stop();
    emit pointerMoved(frameAtPane(m_lastPointer), e->buttons(), e->modifiers());
}

QPoint ThumbnailPane::edgePoint() const
{
    // A point 6 pixels inside the edge the pointer left by, with x clamped into the pane, picks
    // the frame along that edge.
    const int edgeY = m_lastPointer.y() < 0 ? 6 : height() - 6;
    return {std::clamp(m_lastPointer.x(), 0, std::max(0, width() - 1)), edgeY};
}

void ThumbnailPane::autoScrollStep()
{
    // The timer stops itself once the left button is no longer down.
    if (!m_leftDown) {
        m_autoScroll->stop();
        return;
    }
    const int step = m_lastPointer.y() < 0 ? -AutoScrollStepPx : AutoScrollStepPx;
    // Each 30 ms tick scrolls 10 pixels toward the side the pointer left by; the scroll bar keeps
    // the value within its range.
    setScrollValue(scrollValue() + step);
    const int index = frameAtPane(edgePoint());
    // Over a gap between frames nothing is reported, unlike a plain move, which reports -1.
    if (index >= 0)
        emit pointerMoved(index, Qt::LeftButton, m_lastModifiers);
}

void ThumbnailPane::wheelEvent(QWheelEvent *e)
{
    // The vertical angle delta is passed on raw, in eighths of a degree. Accepting the event keeps
    // it from reaching the parent.
    emit wheelTurned(e->angleDelta().y());
    e->accept();
}

void ThumbnailPane::dragEnterEvent(QDragEnterEvent *e)
{
    // A drag is accepted only when it carries URLs, so the drop below always sees URL data.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void ThumbnailPane::dropEvent(QDropEvent *e)
{
    QStringList paths;
    // Non-local URLs are skipped. With none left, the drop is not accepted and no signal goes out.
    for (const QUrl &url : e->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    if (!paths.isEmpty()) {
        e->acceptProposedAction();
        emit foldersDropped(paths);
    }
}
