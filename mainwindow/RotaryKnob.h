#pragma once
// A rotary knob of the camera view: a transparent box over the dial of the background with a
// small point picture that runs along a circle. Dragging with the left button alone turns it;
// the point shows its hover picture while the pointer is over the box.

#include "mainwindow/KnobMath.h"

#include <QPoint>
#include <QWidget>

class MainSkin;

class RotaryKnob : public QWidget {
    Q_OBJECT
public:
    RotaryKnob(const MainSkin &skin, QWidget *parent = nullptr);

    KnobState &state() { return m_knob; }
    const KnobState &state() const { return m_knob; }
    // Runs PlaceKnob and moves the point; call after changing the state.
    void place();
    QPoint pointTwips() const { return m_pointTwips; }
    bool pointHovered() const { return m_hover; }

    // The pointer-move handler: buttons as a Qt set, position in pixels of the box.
    void pointerMoved(Qt::MouseButtons buttons, QPointF posPx);

signals:
    // The knob turned to a new angle (Value follows it).
    void turned();
    // A mouse button was released over the knob.
    void released();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHover(bool hover);

    const MainSkin &m_skin;
    KnobState m_knob;
    QPoint m_pointTwips{0, 0};
    bool m_placed = false;
    bool m_hover = false;
};
