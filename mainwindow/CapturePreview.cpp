/*
 * Shows the control's latest preview picture in a fixed 320 x 240 widget and keeps the control
 * told whether that widget can be seen. Pictures arrive through previewFrame and are painted on a
 * black ground, while placement and stacking follow the control's own signals. Whether the widget
 * is on screen is recomputed from its own events and from event filters on its top-level widget
 * and that widget's window-system window. followWindow re-attaches those filters whenever either
 * of them changes.
 */
#include "mainwindow/CapturePreview.h"

#include <QEvent>
#include <QPainter>

CapturePreview::CapturePreview(j9cap::CaptureControl &control, QWidget *parent)
    : QWidget(parent), m_control(&control)
{
    setFixedSize(kWidthPx, kHeightPx);
    // Marking the paint as opaque holds because paintEvent fills the whole rect black before
    // drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&control, &j9cap::CaptureControl::previewFrame, this, &CapturePreview::showPicture);
    connect(&control, &j9cap::CaptureControl::previewLayoutChanged, this, qOverload<>(&QWidget::update));
    connect(&control, &j9cap::CaptureControl::placementChanged, this, &CapturePreview::applyPlacement);
    connect(&control, &j9cap::CaptureControl::zOrderRequested, this, &CapturePreview::applyZOrder);
    // The placement and the watch state are taken at once, not left waiting for a first signal.
    applyPlacement();
    updateWatched();
}

void CapturePreview::showPicture(const QImage &image)
{
    m_picture = image;
    update();
}

QRect CapturePreview::pictureRect() const
{
    if (m_picture.isNull())
        return {};
    // Stretch takes precedence over centring. With neither flag, the picture keeps its own size at
    // the top left and is cut off where it is larger than the widget.
    if (m_control && m_control->stretch())
        return rect();
    QRect r(QPoint(0, 0), m_picture.size());
    if (m_control && m_control->center())
        r.moveCenter(rect().center());
    return r;
}

void CapturePreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!m_picture.isNull())
        p.drawImage(pictureRect(), m_picture);
}

void CapturePreview::applyPlacement()
{
    if (!m_control)
        return;
    const j9cap::CaptureWindowPlacement place = m_control->placement();
    // Twips become pixels by integer division: 1500 twips is 100 pixels, and 1514 is still 100.
    move(place.leftTwips / kTwipsPerPixel, place.topTwips / kTwipsPerPixel);
    setVisible(place.visible);
}

void CapturePreview::applyZOrder(int position)
{
    // Position 0 raises the preview above its siblings; any other value lowers it beneath them.
    if (position == 0)
        raise();
    else
        lower();
}

bool CapturePreview::isOnScreen() const
{
    if (!isVisible())
        return false;
    const QWidget *top = window();
    if (top->isMinimized())
        return false;
    const QWindow *handle = top->windowHandle();
    // A top-level that is shown but not exposed by the window system counts as off screen, and so
    // does one with no window-system window yet.
    return handle && handle->isExposed();
}

void CapturePreview::followWindow()
{
    // The preview is made before it is placed in the main window: the window to follow is the
    // one it sits in now.
    QWidget *top = window();
    if (top != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = top;
        // A preview with no parent is its own top-level, and event() already sees its events, so
        // no filter is put on itself.
        if (top != this)
            top->installEventFilter(this);
    }
    QWindow *handle = top->windowHandle();
    // The window-system window can appear or change while the top-level widget stays the same, so
    // it is compared separately on every call.
    if (handle != m_windowHandle) {
        if (m_windowHandle)
            m_windowHandle->removeEventFilter(this);
        m_windowHandle = handle;
        if (handle)
            handle->installEventFilter(this);
    }
}

void CapturePreview::updateWatched()
{
    followWindow();
    if (m_control)
        m_control->setPreviewWatched(isOnScreen());
}

bool CapturePreview::event(QEvent *event)
{
    // The base handler runs first, so visibility and the parent already reflect the event when the
    // watch state is recomputed.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::WindowStateChange:
        updateWatched();
        break;
    default:
        break;
    }
    return handled;
}

bool CapturePreview::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
    case QEvent::PlatformSurface:
        // The window-system window may have been made or gone; its exposure decides too.
        if (watched == m_window || watched == m_windowHandle)
            updateWatched();
        break;
    default:
        break;
    }
    // Returning the base result passes every event on, so the filter only observes.
    return QWidget::eventFilter(watched, event);
}
