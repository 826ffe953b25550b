/*
 * Paints the group box through the style with its title text removed and a gap clipped out of the
 * frame. It then writes m_caption itself from the left edge of the style's label rectangle.
 * setCaption keeps the title in step, so the style still lays out the label.
 */
#include "viewer/CaptionFrame.h"

#include "viewer/DisplayName.h"

#include <QPainter>
#include <QStyleOptionGroupBox>

void CaptionFrame::setCaption(const QString &caption)
{
    m_caption = caption;
    setTitle(displayname::withoutMnemonic(caption));
    update();
}

void CaptionFrame::paintEvent(QPaintEvent *)
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect title =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    const QRect text(title.topLeft(),
                     QSize(option.fontMetrics.horizontalAdvance(m_caption), title.height()));
    option.text.clear();
    QPainter p(this);
    // With an empty caption nothing is clipped, so the top line runs unbroken.
    if (!m_caption.isEmpty())
        p.setClipRegion(QRegion(rect()) - text.adjusted(-TitlePaddingPx, 0, TitlePaddingPx, 0));
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &p, this);
    p.setClipping(false);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_caption);
}
