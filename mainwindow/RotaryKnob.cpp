/*
 * Implements the rotary knob. A pointer move sets the hover state from the box's bounds. With only
 * the left button down, the move converts the pixel position to twips (×15), lets
 * KnobAngleFromPoint turn the KnobState, places the point again with PlaceKnob and emits turned.
 * Nothing is painted until the first place() call; after that the knob draws the skin's point
 * picture or its hover variant, or a teal dot when the picture is missing.
 */
#include "mainwindow/RotaryKnob.h"

#include "common/Numbers.h"
#include "mainwindow/MainSkin.h"
#include "mainwindow/SkinButton.h"
#include "mainwindow/SkinPalette.h"

#include <QMouseEvent>
#include <QPainter>

RotaryKnob::RotaryKnob(const MainSkin &skin, QWidget *parent) : QWidget(parent), m_skin(skin)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::SizeAllCursor);
}

void RotaryKnob::place()
{
    m_pointTwips = PlaceKnob(m_knob);
    m_placed = true;
    update();
}

void RotaryKnob::pointerMoved(Qt::MouseButtons buttons, QPointF posPx)
{
    setHover(insideControl(posPx.x(), posPx.y(), width(), height()));
    // The comparison is exact, so the left button held together with any other button does not
    // turn the knob.
    if (buttons != Qt::LeftButton)
        return;
    KnobAngleFromPoint(m_knob, int(j9::roundToInt(posPx.x() * 15)), int(j9::roundToInt(posPx.y() * 15)));
    place();
    emit turned();
}

void RotaryKnob::setHover(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    update();
}

void RotaryKnob::mouseMoveEvent(QMouseEvent *event) { pointerMoved(event->buttons(), event->position()); }

// A press alone does not turn the knob; only moves do. It is taken here so that it does not
// reach the window, which would start dragging itself.
void RotaryKnob::mousePressEvent(QMouseEvent *event) { event->accept(); }

void RotaryKnob::mouseReleaseEvent(QMouseEvent *) { emit released(); }

void RotaryKnob::leaveEvent(QEvent *event)
{
    setHover(false);
    QWidget::leaveEvent(event);
}

void RotaryKnob::paintEvent(QPaintEvent *)
{
    if (!m_placed)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The placed point is in twips, and dividing by 15 gives pixels; for example, (150, 75) draws
    // at (10, 5).
    const QPointF at(m_pointTwips.x() / 15.0, m_pointTwips.y() / 15.0);
    const QPixmap point = m_skin.picture(m_hover ? QStringLiteral("Dreher_point_hell.jpg")
                                                 : QStringLiteral("Dreher_point.jpg"));
    if (!point.isNull()) {
        p.drawPixmap(at, point);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(m_hover ? SkinPalette::TealBright : SkinPalette::Teal);
    p.drawEllipse(QRectF(at, QSizeF(9, 9)));
}
