/*
 * Implements the round start and stop buttons on top of SkinButton. They replace the rectangle
 * hover test with a mask lookup whose result is written through to the caller's MaskColor.
 */
#include "mainwindow/RoundButton.h"

#include "common/AppState.h"
#include "common/Numbers.h"
#include "mainwindow/SkinMask.h"

RoundButton::RoundButton(const MainSkin &skin, const QString &normal, const QString &hover, const QImage &mask,
                         quint32 *maskColor, QWidget *parent)
    : SkinButton(skin, normal, hover, parent), m_mask(mask), m_maskColor(maskColor)
{
    setFallback({}, Shape::Circle, m_accent);
}

void RoundButton::pointerMoved(double x, double y)
{
    if (m_frozen)
        return;
    app().flags.UiBusy = true;
    if (insideControl(x, y, width(), height())) {
        PixelColor(int(j9::roundToInt(x * 15)), int(j9::roundToInt(y * 15)));
    } else {
        // Outside the rectangle the mask is not read, so MaskColor keeps its last value.
        showPicture(m_normal);
        m_inside = false;
    }
    app().flags.UiBusy = false;
}

void RoundButton::PixelColor(int xTwips, int yTwips)
{
    *m_maskColor = SkinMask::PixelColor(m_mask, xTwips, yTwips);
    const bool inside = *m_maskColor != SkinMask::kOutside;
    m_inside = inside;
    showPicture(inside ? m_hover : m_normal);
}
