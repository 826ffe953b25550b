/*
 * Follows a drag of a top-level window by the mouse, either handed to the window system's own move
 * or done by moving the window with the pointer. begin installs an application-wide event filter
 * and sets the WindowDragging flag. A release, a move with no button held, or for a system move a
 * poll that finds no button held, calls end, which undoes both and emits finished. buttonsHeld and
 * startSystemMove are replaceable function members filled in by the constructor.
 */
#include "mainwindow/WindowDrag.h"

#include "common/AppState.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

#if __has_include(<xcb/xcb.h>) && defined(J9_HAVE_XCB)
#include <xcb/xcb.h>
#define J9_POINTER_FROM_XCB 1
#endif

namespace {

// The pointer's buttons as the display server knows them. During a move by the window
// manager the program sees no button events, so Qt's own idea of the buttons may be stale.
bool pointerButtonsHeld()
{
#ifdef J9_POINTER_FROM_XCB
    // With XCB the pointer is queried on the first screen's root window, and buttons 1 to 3 count;
    // the reply comes from XCB and is freed here.
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t *c = x11->connection();
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        if (screen) {
            xcb_query_pointer_reply_t *reply =
                xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
            if (reply) {
                const bool held = reply->mask
                    & (XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3);
                free(reply);
                return held;
            }
        }
    }
#endif
    // Elsewhere, or when the query fails, Qt's own button state decides.
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

} // namespace

WindowDrag::WindowDrag(QWidget *window) : QObject(window), m_window(window)
{
    buttonsHeld = pointerButtonsHeld;
    startSystemMove = [this] { return m_window->windowHandle() && m_window->windowHandle()->startSystemMove(); };
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &WindowDrag::poll);
}

WindowDrag::~WindowDrag()
{
    if (m_active)
        app().flags.WindowDragging = false;
}

void WindowDrag::begin(QPoint globalPress, bool byWindowSystem)
{
    if (m_active)
        return;
    m_active = true;
    app().flags.WindowDragging = true;
    // The offset keeps the same spot of the window under the pointer: a press at (500, 300) on a
    // window at (400, 280) gives (100, 20).
    m_grabOffset = globalPress - m_window->pos();
    // The window follows the pointer itself when the window system is not asked to move it or
    // refuses to start the move.
    m_followPointer = !byWindowSystem || !startSystemMove();
    qApp->installEventFilter(this);
    // Polling runs only for a system move, since then the program may get no button events.
    if (!m_followPointer)
        m_poll.start();
}

void WindowDrag::poll()
{
    if (!buttonsHeld())
        end();
}

void WindowDrag::end()
{
    // A second end, such as a release arriving after the poll ended the drag, does nothing.
    if (!m_active)
        return;
    m_poll.stop();
    qApp->removeEventFilter(this);
    m_active = false;
    m_followPointer = false;
    app().flags.WindowDragging = false;
    emit finished();
}

bool WindowDrag::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        end();
        break;
    case QEvent::MouseMove: {
        const auto *me = static_cast<QMouseEvent *>(event);
        if (me->buttons() == Qt::NoButton)
            end();
        else if (m_followPointer && watched->isWidgetType())
            m_window->move(me->globalPosition().toPoint() - m_grabOffset);
        break;
    }
    default: break;
    }
    // The filter never swallows an event, so every event still reaches its target.
    return QObject::eventFilter(watched, event);
}
