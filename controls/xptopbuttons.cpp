/*
 * A caption-bar button that draws one frame of a four-frame skin strip, chosen by glyph and by
 * state. Value picks the strip through SelectGlyph. Mouse and enable events pick the state through
 * DrawState, which repaints only when the state changes. paintEvent copies the chosen frame. Mouse
 * events are also re-emitted as signals with the modifier code and position.
 */
#include "controls/xptopbuttons.h"

#include "common/Numbers.h"
#include "controls/MouseArgs.h"
#include "controls/SkinCatalog.h"
#include "controls/SkinPictures.h"

#include <QPainter>

xptopbuttons::xptopbuttons(QWidget *parent, const QString &skinFolder)
    : QWidget(parent)
{
    for (int i = 0; i < 4; ++i)
        m_strips[i] = loadSkinPicture(skin::CaptionStrips[i], skinFolder);
    setMouseTracking(true);
    resize(sizeHint());
    SelectGlyph();
}

void xptopbuttons::setValue(int v)
{
    m_value = v;
    SelectGlyph();
}

void xptopbuttons::SelectGlyph()
{
    // A value outside 0..3 keeps the previous strip.
    if (m_value >= 0 && m_value <= 3)
        m_stripIndex = m_value;
    // Choosing a glyph also resets the look to normal, or to disabled.
    DrawState(isEnabled() ? Normal : Disabled);
}

QRect xptopbuttons::frameSource(QSize strip, int s)
{
    // A strip 80 wide gives frames 20 wide, so the pressed state (2) is taken from x 40.
    const int frameWidth = int(j9::roundHalfEven(strip.width() / double(FramesPerStrip)));
    return QRect(s * frameWidth, 0, frameWidth, strip.height());
}

void xptopbuttons::DrawState(int s)
{
    // Skipping unchanged states avoids a repaint on every mouse move.
    if (s == m_state)
        return;
    m_state = s;
    update();
}

void xptopbuttons::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The button colour goes down first, so a missing strip leaves a plain button.
    p.fillRect(rect(), palette().color(QPalette::Button));
    const QImage &strip = m_strips[m_stripIndex];
    if (strip.isNull())
        return;
    const QRect src = frameSource(strip.size(), m_state);
    p.drawImage(QPoint(0, 0), strip, src);
}

void xptopbuttons::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange)
        DrawState(isEnabled() ? Normal : Disabled);
    QWidget::changeEvent(e);
}

void xptopbuttons::showEvent(QShowEvent *)
{
    SelectGlyph();
}

void xptopbuttons::pointerLeft()
{
    // MouseOut is emitted once per hover, whether the pointer left through a move or a leave
    // event.
    if (!m_hovering)
        return;
    m_hovering = false;
    emit MouseOut();
    DrawState(isEnabled() ? Normal : Disabled);
}

void xptopbuttons::leaveEvent(QEvent *)
{
    pointerLeft();
}

// Pointer and size are both in pixels here; the classic control compared its scale units with
// its size in twips, so its hover edge moved with the button's size.
void xptopbuttons::mouseMoveEvent(QMouseEvent *e)
{
    // While a button is held, moves keep arriving outside the widget, so a position past the edge
    // counts as leaving.
    if (!ctl::insideInclusive(e->position(), size())) {
        pointerLeft();
        return;
    }
    m_hovering = true;
    emit MouseMove(ctl::moveButtons(e), ctl::shiftCode(e->modifiers()), e->position().x(), e->position().y());
    // The pressed look shows only while the left button alone is held.
    DrawState(e->buttons() == Qt::LeftButton ? Pressed : Over);
}

void xptopbuttons::mousePressEvent(QMouseEvent *e)
{
    m_hovering = true;
    DrawState(Pressed);
    emit MouseDown(ctl::pressButton(e), ctl::shiftCode(e->modifiers()), e->position().x(), e->position().y());
}

void xptopbuttons::mouseReleaseEvent(QMouseEvent *e)
{
    DrawState(Normal);
    emit MouseUp(ctl::pressButton(e), ctl::shiftCode(e->modifiers()), e->position().x(), e->position().y());
    // Click needs the left button released inside the button.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Click();
}
