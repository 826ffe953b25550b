#include "mainwindow/SkinButton.h"

#include "common/AppState.h"
#include "mainwindow/MainSkin.h"
#include "mainwindow/SkinPalette.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

bool insideControl(double x, double y, double width, double height)
{
    // Both edges are included, so on a 40-pixel-wide button x = 40 is still inside.
    return x >= 0 && x <= width && y >= 0 && y <= height;
}

SkinButton::SkinButton(const MainSkin &skin, const QString &normal, const QString &hover, QWidget *parent)
    : QWidget(parent), m_skin(skin), m_normal(normal), m_hover(hover), m_accent(SkinPalette::Teal)
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    showPicture(normal);
}

void SkinButton::showPicture(const QString &fileName) { showPixmap(m_skin.picture(fileName), fileName); }

void SkinButton::showPixmap(const QPixmap &picture, const QString &name)
{
    m_current = name;
    m_picture = picture;
    update();
}

void SkinButton::setFallback(const QString &caption, Shape shape, const QColor &accent)
{
    m_caption = caption;
    m_shape = shape;
    m_accent = accent;
    update();
}

void SkinButton::setCaption(const QString &text, const QRectF &area, int pixelSize)
{
    m_label = text;
    m_labelArea = area;
    m_labelPixelSize = pixelSize;
    update();
}

void SkinButton::pointerMoved(double x, double y)
{
    if (m_frozen)
        return;
    if (m_holdsUiBusy)
        app().flags.UiBusy = true;
    const bool inside = insideControl(x, y, width(), height());
    // The picture is set on every move, not only on a change. A picture shown by other means, such
    // as a pressed one, is therefore replaced at the next move unless the button is frozen.
    showPicture(inside ? m_hover : m_normal);
    if (inside != m_inside) {
        m_inside = inside;
        emit hoverChanged(inside);
    }
    if (m_holdsUiBusy)
        app().flags.UiBusy = false;
}

// (-1, -1) fails the inside test for any size, so leaving reuses the move logic, frozen check
// included.
void SkinButton::pointerLeft() { pointerMoved(-1, -1); }

void SkinButton::mouseMoveEvent(QMouseEvent *event)
{
    pointerMoved(event->position().x(), event->position().y());
}

void SkinButton::leaveEvent(QEvent *event)
{
    pointerLeft();
    QWidget::leaveEvent(event);
}

void SkinButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit pressed();
}

void SkinButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    emit released();
    if (acceptsClickAt(event->position()))
        emit clicked();
}

bool SkinButton::acceptsClickAt(QPointF pos) const
{
    return insideControl(pos.x(), pos.y(), width(), height());
}

void SkinButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_picture.isNull())
        p.drawPixmap(0, 0, m_picture);
    else
        paintFallback(p);
    paintCaption(p);
}

// Equal normal and hover names mean the button has no hover look, so the hover colours are not
// used either.
bool SkinButton::showsHover() const { return m_current == m_hover && m_hover != m_normal; }

void SkinButton::paintCaption(QPainter &p)
{
    if (m_label.isEmpty())
        return;
    const QRectF area = m_labelArea.isEmpty() ? QRectF(rect()) : m_labelArea;
    const qreal room = area.width() - 6;
    QFont f(QStringLiteral("Liberation Sans"));
    f.setBold(true);
    f.setHintingPreference(QFont::PreferFullHinting);
    // A translation may be longer than the word the button was laid out for: it gets a
    // smaller type down to a still readable size, and only then an ellipsis.
    int size = m_labelPixelSize;
    // For example, a 12-pixel label too wide for the room is tried at 11, 10 and 9, and stops at 8
    // at the latest. elidedText then cuts whatever still does not fit.
    for (;; --size) {
        f.setPixelSize(size);
        if (size <= 8 || QFontMetricsF(f).horizontalAdvance(m_label) <= room)
            break;
    }
    const QString shown = QFontMetricsF(f).elidedText(m_label, Qt::ElideRight, room);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(f);
    p.setPen(showsHover() ? SkinPalette::TealBright : SkinPalette::Text);
    p.drawText(area, Qt::AlignCenter, shown);
}

void SkinButton::paintFallback(QPainter &p)
{
    using namespace SkinPalette;
    p.setRenderHint(QPainter::Antialiasing);
    const bool hover = showsHover();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = hover ? m_accent.darker(150) : SlateRaised;
    // A current picture whose name contains either fragment gets the accent darkened by 120, in
    // place of the hover or plain fill.
    if (m_current.contains(QStringLiteral("gedr")) || m_current.contains(QStringLiteral("getr")))
        fill = m_accent.darker(120);
    if (m_shape == Shape::Circle) {
        p.setPen(QPen(m_accent, 2));
        p.setBrush(fill);
        p.drawEllipse(r.adjusted(2, 2, -2, -2));
    } else if (m_shape == Shape::Rounded) {
        p.setPen(QPen(hover ? m_accent : SlateLine, 1));
        p.setBrush(fill);
        p.drawRoundedRect(r, 5, 5);
    }
    // A button with a caption draws it over the stand-in as over its picture.
    if (!m_label.isEmpty())
        return;
    QFont f = font();
    f.setBold(true);
    // The size is clamped between 8 and 13: a 16-pixel-high button gets 10, and any button 19
    // pixels or taller gets 13.
    f.setPixelSize(qMax(8, qMin(height() - 6, 13)));
    p.setFont(f);
    p.setPen(hover ? TealBright : Text);
    p.drawText(rect(), Qt::AlignCenter, m_caption);
}
