#pragma once
// The round start and stop buttons: inside the button's rectangle the colour of its mask under
// the pointer decides the picture (red: outside the circle, the normal picture; any other
// colour: the hover picture) and becomes the window's MaskColor, which the start button's
// click reads. A latched or held button ignores pointer moves.

#include "mainwindow/SkinButton.h"

#include <QImage>

class RoundButton : public SkinButton {
    Q_OBJECT
public:
    RoundButton(const MainSkin &skin, const QString &normal, const QString &hover, const QImage &mask,
                quint32 *maskColor, QWidget *parent = nullptr);

    void pointerMoved(double x, double y) override;
    // The hit test itself: the mask colour at a point in twips of the button.
    void PixelColor(int xTwips, int yTwips);

    const QImage &mask() const { return m_mask; }

private:
    QImage m_mask;
    quint32 *m_maskColor;
};
