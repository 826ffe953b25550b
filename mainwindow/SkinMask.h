#pragma once
// The hit test of the round start and stop buttons. Each button has a mask picture of its own
// size in which pure red marks the points outside the circle; the colour under the pointer
// decides between the hover and the normal picture, and a click is ignored on red.

#include <QImage>
#include <QSize>
#include <QString>

namespace SkinMask {
// The mask colour that means "outside the round button".
inline constexpr quint32 kOutside = 255;

// The mask's colour at a point given in twips of the button (15 per pixel), as 0x00BBGGRR.
// A point outside the mask picture gives white (0xFFFFFF), which counts as inside.
quint32 PixelColor(const QImage &mask, int xTwips, int yTwips);

// A mask for a button of that size: pure red outside the inscribed circle, black inside.
QImage circleMask(QSize sizePx);

// The mask file if it has the button's size, else the circle drawn in code.
QImage loadMask(const QString &path, QSize sizePx);
} // namespace SkinMask
