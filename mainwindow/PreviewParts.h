#pragma once
// The two parts of the preview window's picture: the picture box that shows the frame (and
// reports pointer moves and clicks for the colour pick), and a draggable handle for one
// overlay, whose dotted frame blinks by inverting the pixels under it.

#include <QImage>
#include <QWidget>

class QTimer;

class PreviewPicture : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPicture(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    // The colour of the frame's pixel at a point of the box; black outside the frame.
    QRgb pixelAt(QPoint point) const;

signals:
    void clicked();
    void pointerMoved(QPoint point);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QImage m_image;
};

class PreviewHandle : public QWidget {
    Q_OBJECT
public:
    explicit PreviewHandle(QWidget *parent = nullptr);
    // The handle's drawing; the handle takes its size.
    void setPicture(const QImage &picture);
    QImage picture() const { return m_picture; }
    // Shows the handle with its blinking frame, or hides it.
    void showBlinking(bool show);
    bool isBlinking() const;
    bool frameShown() const { return m_frameShown; }
    QPoint grip() const { return m_grip; }

signals:
    void dragged(QPoint pointerInHandle);
    void released();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QImage m_picture;
    QTimer *m_blink;
    bool m_frameShown = false;
    QPoint m_grip;
};
