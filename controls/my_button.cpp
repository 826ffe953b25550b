/*
 * Draws a push button onto one cached surface per look and tests the pointer against a mask
 * picture. Any change of caption, picture, size, font or enabled state invalidates the surface and
 * redraws the resting look. Pointer moves call PixelColor, whose mask reading picks the over or
 * normal look, and presses, releases and double-clicks consult that same reading before drawing
 * Down or emitting Click.
 */
#include "controls/my_button.h"

#include "common/Numbers.h"
#include "controls/ButtonPainting.h"
#include "controls/MouseArgs.h"

#include <QPainter>

my_button::my_button(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    drawAtRest();
}

void my_button::setCaption(const QString &text)
{
    m_caption = text;
    m_surfaceValid = false;
    drawAtRest();
}

void my_button::setStatePicture(Look look, const QImage &img)
{
    // Pictures are stored as RGB32; a null one stays null rather than being converted.
    m_pictures[int(look)] = img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
    m_surfaceValid = false;
    drawAtRest();
}

void my_button::setMaskPicture(const QImage &img)
{
    m_mask = img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
    m_surfaceValid = false;
    drawAtRest();
}

void my_button::setAutoSize(bool on)
{
    m_autoSize = on;
    // AutoSize takes the normal picture's size at once; drawState then keeps following the size of
    // whichever look it draws.
    if (on && !picture().isNull())
        resize(picture().size());
    m_surfaceValid = false;
    drawAtRest();
}

void my_button::drawAtRest()
{
    drawState(isEnabled() ? Look::Normal : Look::Disabled);
}

void my_button::printCaption(QImage &surface, const QColor &colour, const QColor &shadow) const
{
    QPainter p(&surface);
    p.setFont(font());
    const QFontMetricsF fm(font());
    const double x = (surface.width() - fm.horizontalAdvance(m_caption)) / 2.0;
    const double y = (surface.height() - fm.height()) / 2.0 + fm.ascent();
    p.setPen(shadow);
    p.drawText(QPointF(x + 1, y + 1), m_caption);
    p.setPen(colour);
    p.drawText(QPointF(x, y), m_caption);
}

// The pointer moves over a button far more often than its look changes, so a look that is
// already on the surface is not drawn again.
void my_button::drawState(Look look)
{
    if (m_surfaceValid && m_drawnLook == look && m_surface.size() == size())
        return;
    const QImage &pic = m_pictures[int(look)];
    if (m_autoSize && !pic.isNull() && size() != pic.size())
        resize(pic.size());
    // A zero size is widened to 1 by 1, so the surface is never a null image.
    m_surface = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_surface.fill(palette().color(QPalette::Button));
    buttonpaint::paintNinePieces(m_surface, pic);
    switch (look) {
    case Look::Over: printCaption(m_surface, m_fontOverColor, m_fontOverShadowColor); break;
    case Look::Disabled: printCaption(m_surface, m_fontDisabledColor, m_fontDisabledShadowColor); break;
    default: printCaption(m_surface, m_fontColor, m_fontShadowColor); break;
    }
    // The flood fill starts at the top-left corner, after the caption is printed, and changes
    // TransColor there to NewTransColor.
    buttonpaint::floodFillSurface(m_surface, QPoint(0, 0), m_transColor.rgb(), m_newTransColor.rgb());
    m_drawnLook = look;
    m_surfaceValid = true;
    update();
}

void my_button::PixelColor(int x, int y)
{
    QRgb c = 0xFFFFFFFF;  // beyond the mask: white, that is inside
    if (m_mask.rect().contains(x, y))
        c = m_mask.pixel(x, y);
    m_readColor = j9::bgrFromColor(QColor::fromRgb(c));
    // Any mask colour except pure red counts as inside and shows the over look; with no mask every
    // point is inside.
    if (m_readColor == MaskOutside)
        DrawNormal();
    else
        DrawOver();
}

void my_button::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setClipRegion(e->region());
    p.drawImage(0, 0, m_surface);
}

void my_button::resizeEvent(QResizeEvent *)
{
    m_surfaceValid = false;
    drawAtRest();
}

void my_button::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange) {
        m_surfaceValid = false;
        drawAtRest();
    }
    QWidget::changeEvent(e);
}

void my_button::leaveEvent(QEvent *)
{
    // While pressed the Down look stays even when the pointer leaves.
    if (!m_pressed)
        DrawNormal();
}

void my_button::mousePressEvent(QMouseEvent *e)
{
    // The hit test also runs at the press itself, so that a press without a move before it
    // (a touch screen, a synthetic click) is judged by the mask as well.
    PixelColor(int(j9::roundHalfEven(e->position().x())), int(j9::roundHalfEven(e->position().y())));
    if (insideMask()) {
        m_pressed = true;
        DrawDown();
    }
    // Only a left press arms Click, whether or not it hit the mask.
    m_clickArmed = e->button() == Qt::LeftButton;
    emit MouseDown(ctl::pressButton(e), ctl::shiftCode(e->modifiers()), e->position().x(), e->position().y());
}

void my_button::mouseMoveEvent(QMouseEvent *e)
{
    // While pressed, moves neither report nor change the look, so the Down look and the reading
    // taken at the press hold until the release.
    if (m_pressed)
        return;
    emit MouseMove(ctl::moveButtons(e), ctl::shiftCode(e->modifiers()), e->position().x(), e->position().y());
    if (!ctl::insideInclusive(e->position(), size()))
        DrawNormal();
    else
        PixelColor(int(j9::roundHalfEven(e->position().x())), int(j9::roundHalfEven(e->position().y())));
}

void my_button::mouseReleaseEvent(QMouseEvent *e)
{
    m_pressed = false;
    emit MouseUp(ctl::pressButton(e), ctl::shiftCode(e->modifiers()), e->position().x(), e->position().y());
    // The release must follow an armed left press and lie inside the rectangle; the mask reading
    // is still the one taken at the press.
    const bool click = m_clickArmed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_clickArmed = false;
    if (click && insideMask()) {
        DrawNormal();
        emit Click();
    }
}

void my_button::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Disarming keeps the release that follows a double-click from raising Click as well.
    m_clickArmed = false;
    if (e->button() == Qt::LeftButton && insideMask()) {
        DrawNormal();
        emit DblClick();
    }
}

void my_button::keyPressEvent(QKeyEvent *e)
{
    emit KeyDown(ctl::keyCode(e->key()), ctl::shiftCode(e->modifiers()));
    if (!e->text().isEmpty())
        emit KeyPress(e->text().at(0).unicode());
}

void my_button::keyReleaseEvent(QKeyEvent *e)
{
    emit KeyUp(ctl::keyCode(e->key()), ctl::shiftCode(e->modifiers()));
}
