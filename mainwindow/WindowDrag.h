#pragma once
// Dragging the borderless main window by its background. `WindowDragging` is set for the whole
// drag, so that nothing switches the capture preview on meanwhile. The window system moves the
// window (Qt's startSystemMove), and that call returns at once: the drag ends only when the
// mouse button is really up, which the pointer's button state tells (asked every 50 ms), or
// when a release or a move without a button reaches the program. Where the window system
// cannot move the window, the drag follows the pointer itself until the release.

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <functional>

class QWidget;

class WindowDrag : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 50;

    explicit WindowDrag(QWidget *window);
    ~WindowDrag() override;

    // Starts a drag at a press on the window (global pointer position in pixels). With
    // byWindowSystem false the window follows the pointer itself: the window system's move
    // would end only on a left button's release.
    void begin(QPoint globalPress, bool byWindowSystem = true);
    bool isActive() const { return m_active; }
    bool followsPointer() const { return m_followPointer; }
    // Ends the drag now (also when the window system has not reported the release yet).
    void end();

    // For tests: whether any mouse button is held now (default: the display's pointer state),
    // and how the window system is asked to move the window (default: startSystemMove).
    std::function<bool()> buttonsHeld;
    std::function<bool()> startSystemMove;

signals:
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void poll();

    QWidget *m_window;
    QTimer m_poll;
    bool m_active = false;
    bool m_followPointer = false;
    QPoint m_grabOffset;
};
