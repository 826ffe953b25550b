#pragma once
// The thumbnail pane: one widget paints every frame of the grid (normal or selected frame,
// the thumbnail or the deleted marker), scrolled by the pane's scroll value. Only the frames
// in view are painted, so a folder of thousands of pictures costs no more per repaint than a
// folder of ten. Mouse and wheel input is turned into frame indexes and handed to the window.

#include "viewer/ViewerGeometry.h"

#include <QImage>
#include <QWidget>
#include <vector>

class QScrollBar;

class ThumbnailPane : public QWidget {
    Q_OBJECT
public:
    explicit ThumbnailPane(QWidget *parent = nullptr);

    QScrollBar *scrollBar() const { return m_scroll; }

    // The frames: one per listed file made so far. A frame keeps only the picture part of its
    // 100 x 75 thumbnail (`placement`), in 24 bits, since a folder may hold tens of thousands
    // of pictures; the black around it is painted.
    void clearFrames();
    void addFrame(const QImage &thumbnail, const QRect &placement);
    int frameCount() const { return int(m_frames.size()); }

    // How a frame is drawn: selected or not, and whether its file is known to be gone.
    void setFrameState(int index, bool selected, bool deleted);
    bool frameSelected(int index) const { return m_frames[size_t(index)].selected; }
    bool frameDeleted(int index) const { return m_frames[size_t(index)].deleted; }

    // Lays out the grid for the current size and frame count, scrolled back to the first row.
    void layoutFrames();
    const viewergeo::GridLayout &grid() const { return m_grid; }
    int scrollValue() const;
    void setScrollValue(int value);
    // The frame under a point of the pane, or -1.
    int frameAtPane(QPoint panePoint) const;
    // Where frame i is now drawn in the pane.
    QRect frameRectInPane(int index) const;

signals:
    void framePressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                      QPoint globalPos);
    void frameDoubleClicked(int index);
    void frameReleased(int index);
    // The pointer is over frame `index` (-1: over the background) with these buttons down.
    void pointerMoved(int index, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void wheelTurned(int delta);
    void foldersDropped(const QStringList &paths);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    struct Frame {
        QImage picture;  // the part of the thumbnail that is not black
        QPoint offset;   // its place in the thumbnail
        bool selected = false;
        bool deleted = false;
    };
    void paintFrame(QPainter &p, int index, QPoint at) const;
    void autoScrollStep();
    QPoint edgePoint() const;

    std::vector<Frame> m_frames;
    viewergeo::GridLayout m_grid;
    QScrollBar *m_scroll = nullptr;
    class QTimer *m_autoScroll = nullptr;
    bool m_leftDown = false;
    int m_paintedFrames = 0;  // frames the last layout placed
    QPoint m_lastPointer;
    Qt::KeyboardModifiers m_lastModifiers;
};
