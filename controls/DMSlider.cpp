/*
 * A skinned slider that keeps its value and maximum as text labels and reads them back as C-locale
 * numbers. Setters mark the cached background dirty when it changes and call UpdateSlider, which
 * places the handle and calls DrawSlider. DrawSlider rebuilds the background only when needed and
 * otherwise repaints just the handle's old and new rectangles. Mouse events report positions
 * relative to the inner surface and, for button code 1, set the value, emit Change and move the
 * handle to what the label then holds.
 */
#include "controls/DMSlider.h"

#include "common/Numbers.h"
#include "controls/FlagText.h"
#include "controls/MouseArgs.h"
#include "controls/SkinPictures.h"
#include "controls/SkinCatalog.h"
#include "controls/SliderMath.h"

#include <QLocale>
#include <QPainter>
#include <cmath>

namespace {

double numberFromLabel(const QString &text)
{
    // Text that does not parse reads as 0, so an empty maximum label gives a maximum of 0.
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? v : 0.0;
}

QString labelFromNumber(double v)
{
    // Fifteen significant digits in the C locale, so 2.5 is stored as "2.5" whatever the user's
    // locale.
    return QLocale::c().toString(v, 'g', 15);
}

} // namespace

DMSlider::DMSlider(QWidget *parent, const QString &skinFolder)
    : QWidget(parent)
    , m_backColor(palette().color(QPalette::Button))
    , m_foreColor(palette().color(QPalette::ButtonText))
    , m_handle(loadSkinPicture(skin::SliderKnob, skinFolder))
{
    // paintEvent covers the whole widget with the border and the surface, so Qt need not clear it
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);  // MouseMove is raised for every move, as hosts expect
}

QRect DMSlider::surfaceRect() const
{
    // With a border the drawing surface is inset one pixel on every side; handle coordinates and
    // mouse positions are relative to this surface.
    return m_border ? rect().adjusted(1, 1, -1, -1) : rect();
}

void DMSlider::setBackColor(const QColor &c) { m_backColor = c; m_backgroundDirty = true; UpdateSlider(); }
void DMSlider::setForeColor(const QColor &c) { m_foreColor = c; m_backgroundDirty = true; UpdateSlider(); }
void DMSlider::setBorder(bool on) { m_border = on; m_backgroundDirty = true; UpdateSlider(); }
void DMSlider::setCaption(const QString &text) { m_caption = text; m_backgroundDirty = true; UpdateSlider(); }
void DMSlider::setPicture(const QImage &img) { m_back = img; m_backgroundDirty = true; UpdateSlider(); }
// Mask and handle changes leave the background cache alone, since only the handle layer differs.
void DMSlider::setMaskPicture(const QImage &img) { m_handleMask = img; UpdateSlider(); }
void DMSlider::setHPicture(const QImage &img) { m_handle = img; UpdateSlider(); }
void DMSlider::setStrechPicture(const QString &text) { m_strechText = text; m_backgroundDirty = true; UpdateSlider(); }
void DMSlider::setMaskFlag(const QString &text) { m_maskText = text; UpdateSlider(); }

// When flagFromText yields no value, stretching and masking both count as on.
bool DMSlider::StrechPicture() const { return flagFromText(m_strechText).value_or(true); }
bool DMSlider::Mask() const { return flagFromText(m_maskText).value_or(true); }

double DMSlider::Value() const { return numberFromLabel(m_valueText); }
double DMSlider::MaxValue() const { return numberFromLabel(m_maxText); }

void DMSlider::setValue(double v)
{
    // The negated test also sends NaN to the minimum. The maximum is applied second, so it wins
    // when it lies below the minimum.
    if (!(v >= m_minValue))
        v = m_minValue;
    if (v > MaxValue())
        v = MaxValue();
    m_valueText = labelFromNumber(v);
    UpdateSlider();
    // Change is emitted on every call, even when the value did not change.
    emit Change(v);
}

void DMSlider::setMaxValue(double m)
{
    m_maxText = labelFromNumber(m);
    // Places the handle directly instead of through UpdateSlider, so the vertical position keeps
    // its earlier value.
    computeScale();
    m_handleX = slider::handleXFor(Value() - m_minValue, m_pixelsPerUnit);
    DrawSlider();
}

void DMSlider::setMinValue(double m)
{
    // A non-finite minimum is ignored and the old one stays.
    if (!std::isfinite(m))
        return;
    m_minValue = m;
    computeScale();
    m_handleX = slider::handleXFor(Value() - m_minValue, m_pixelsPerUnit);
    DrawSlider();
}

void DMSlider::computeScale()
{
    // When pixelsPerUnit yields no value, the previous scale stays in force.
    if (auto ppu = slider::pixelsPerUnit(surfaceRect().width(), m_handle.width(), MaxValue() - m_minValue))
        m_pixelsPerUnit = *ppu;
}

void DMSlider::UpdateSlider()
{
    m_handleX = slider::handleXFor(Value() - m_minValue, m_pixelsPerUnit);
    // The handle is centred vertically on the surface.
    m_handleY = int(j9::roundHalfEven(surfaceRect().height() / 2.0 - m_handle.height() / 2.0));
    DrawSlider();
}

void DMSlider::rebuildBackground()
{
    // At least 1 x 1, so a collapsed widget still gets a valid image.
    const QSize size = surfaceRect().size().expandedTo(QSize(1, 1));
    m_background = QImage(size, QImage::Format_RGB32);
    m_background.fill(m_backColor);
    QPainter p(&m_background);
    if (!m_back.isNull()) {
        if (StrechPicture())
            p.drawImage(QRect(QPoint(0, 0), size), m_back);
        else
            p.drawImage(0, 0, m_back);
    }
    p.setFont(font());
    p.setPen(m_foreColor);
    const QFontMetricsF fm(font());
    const double x = size.width() / 2.0 - fm.horizontalAdvance(m_caption) / 2.0;
    const double y = size.height() / 2.0 - fm.height() / 2.0;
    p.drawText(QPointF(x, y + fm.ascent()), m_caption);
    m_backgroundDirty = false;
    // The surface starts as a copy of the fresh background; the drawn-handle rectangle is cleared
    // so DrawSlider does not restore an area taken from the old surface.
    m_surface = m_background;
    m_drawnHandle = QRect();
}

QRect DMSlider::handleRect() const
{
    return QRect(m_handleX, m_handleY, m_handle.width(), m_handle.height());
}

void DMSlider::drawHandle(QImage &surface) const
{
    if (m_handle.isNull())
        return;
    QPainter p(&surface);
    if (Mask()) {
        // The mask clears the handle's outline (an AND), the handle is then laid in (an OR).
        // Without a mask picture the AND leaves the surface as it is, and the OR still draws.
        if (!m_handleMask.isNull()) {
            p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            p.drawImage(m_handleX, m_handleY, m_handleMask);
        }
        p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        p.drawImage(m_handleX, m_handleY, m_handle);
    } else {
        p.drawImage(m_handleX, m_handleY, m_handle);
    }
}

// The handle moves far more often than anything else changes, so only the rectangles it leaves
// and enters are restored from the cached background and repainted.
void DMSlider::DrawSlider()
{
    QRect dirty;
    // Uses the same 1 x 1 floor as rebuildBackground, so a size change is detected exactly.
    if (m_backgroundDirty || m_surface.size() != surfaceRect().size().expandedTo(QSize(1, 1))) {
        rebuildBackground();
        dirty = rect();
    } else if (!m_drawnHandle.isNull()) {
        QPainter p(&m_surface);
        // Restores the area the handle last covered from the background before the new handle is
        // drawn over it.
        p.drawImage(m_drawnHandle.topLeft(), m_background, m_drawnHandle);
        dirty = m_drawnHandle.translated(surfaceRect().topLeft());
    }
    drawHandle(m_surface);
    // Only the part inside the surface is remembered, so the next restore never reads beyond the
    // background image.
    m_drawnHandle = handleRect().intersected(m_surface.rect());
    dirty |= m_drawnHandle.translated(surfaceRect().topLeft());
    // With a border the whole widget is repainted; without one only the restored and newly drawn
    // rectangles are.
    update(m_border ? rect() : dirty);
}

void DMSlider::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setClipRegion(e->region());
    if (m_border) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.drawImage(surfaceRect().topLeft(), m_surface);
}

// Unlike the classic control, a change of width also recomputes the scale: otherwise the
// handle of a slider that grows with its window no longer reaches the right end.
void DMSlider::resizeEvent(QResizeEvent *)
{
    m_backgroundDirty = true;
    computeScale();
    UpdateSlider();
}

void DMSlider::showEvent(QShowEvent *)
{
    computeScale();
    m_handleX = slider::handleXFor(Value() - m_minValue, m_pixelsPerUnit);
    DrawSlider();
}

void DMSlider::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange) {
        m_backgroundDirty = true;
        UpdateSlider();
    }
    QWidget::changeEvent(e);
}

void DMSlider::handleMouse(MouseKind kind, QMouseEvent *e, int button)
{
    // With a border, a press on the first inner pixel reports x = 0.
    const QPointF pos = e->position() - QPointF(surfaceRect().topLeft());
    const int shift = ctl::shiftCode(e->modifiers());
    if (kind == MouseKind::Down)
        emit MouseDown(button, shift, pos.x(), pos.y());
    else if (kind == MouseKind::Move)
        emit MouseMove(button, shift, pos.x(), pos.y());
    else
        emit MouseUp(button, shift, pos.x(), pos.y());
    // Only button code 1 changes the value; other codes only raise the mouse events.
    if (button != 1)
        return;
    const double v = slider::valueFromX(pos.x(), m_pixelsPerUnit, Value(), MaxValue(), m_minValue);
    m_valueText = labelFromNumber(v);
    // Change receives the value read back from the label, so it matches what Value() returns
    // afterwards.
    emit Change(Value());
    // A Change handler may have set another value; the handle follows what the label holds.
    m_handleX = slider::handleXFor(Value() - m_minValue, m_pixelsPerUnit);
    // Keeps the handle inside the surface even when the value lies outside the scaled range.
    m_handleX = slider::clampHandleX(m_handleX, m_handle.width(), surfaceRect().width());
    DrawSlider();
}

void DMSlider::mousePressEvent(QMouseEvent *e)
{
    // Only a left press arms Click; the release must also be the left button and lie inside the
    // widget.
    m_pressedInside = e->button() == Qt::LeftButton;
    handleMouse(MouseKind::Down, e, ctl::pressButton(e));
}

void DMSlider::mouseMoveEvent(QMouseEvent *e)
{
    handleMouse(MouseKind::Move, e, ctl::moveButtons(e));
}

void DMSlider::mouseReleaseEvent(QMouseEvent *e)
{
    handleMouse(MouseKind::Up, e, ctl::pressButton(e));
    const bool click = m_pressedInside && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressedInside = false;
    if (click)
        emit Click();
}
