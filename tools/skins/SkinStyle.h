#pragma once
// The look of the whole skin in one place: palette, fonts and the few drawing helpers every
// picture uses, so that restyling the product means editing this file and running the tool.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace style {

// Flat dark slate with a teal accent for the main window and the viewer; the dialogs keep the
// light slate background RGB(211,217,228) that their frames and buttons are keyed against.
inline const QColor Ink(0x16, 0x1C, 0x24);
inline const QColor Slate(0x1F, 0x27, 0x31);
inline const QColor SlateRaised(0x2A, 0x34, 0x41);
inline const QColor SlateLine(0x3A, 0x47, 0x57);
inline const QColor Teal(0x1F, 0xB5, 0xA8);
inline const QColor TealBright(0x4F, 0xE0, 0xD2);
inline const QColor TealDeep(0x12, 0x7A, 0x72);
inline const QColor Coral(0xE8, 0x5D, 0x5D);
inline const QColor CoralBright(0xFF, 0x83, 0x7E);
inline const QColor Text(0xE6, 0xED, 0xF3);
inline const QColor TextMuted(0x8A, 0x9A, 0xAD);
inline const QColor Dialog(211, 217, 228);
inline const QColor DialogLine(0x8E, 0x9C, 0xB0);
inline const QColor Key(255, 0, 255);
inline const QColor MaskOutside(255, 0, 0);

QFont uiFont(int pixelSize, bool bold = false);

QImage canvas(int w, int h, const QColor &fill);
void beginAntialiased(QPainter &p);
void roundedPanel(QPainter &p, const QRectF &r, qreal radius, const QColor &fill,
                  const QColor &line);
void verticalGradient(QPainter &p, const QRectF &r, const QColor &top, const QColor &bottom);
void centeredText(QPainter &p, const QRectF &r, const QString &text, const QColor &colour,
                  const QFont &font);
// Pixels outside the rounded rectangle become the key colour exactly (no blended edge).
void keyOutsideRoundedRect(QImage &img, const QRectF &r, qreal radius, const QColor &key);
// A mask: pure red outside the ellipse inscribed in the picture, black inside.
QImage circleMask(int w, int h, qreal inset);

} // namespace style
