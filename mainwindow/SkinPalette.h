#pragma once
// The colours of the plain stand-ins the main window draws where a skin picture is missing.
// They follow the skin's own palette, so a partly missing skin still looks like one product.

#include <QColor>

namespace SkinPalette {
inline const QColor Ink(0x16, 0x1C, 0x24);
inline const QColor Slate(0x1F, 0x27, 0x31);
inline const QColor SlateRaised(0x2A, 0x34, 0x41);
inline const QColor SlateLine(0x3A, 0x47, 0x57);
inline const QColor Teal(0x1F, 0xB5, 0xA8);
inline const QColor TealBright(0x4F, 0xE0, 0xD2);
inline const QColor TealDeep(0x12, 0x7A, 0x72);
inline const QColor Coral(0xE8, 0x5D, 0x5D);
inline const QColor Text(0xE6, 0xED, 0xF3);
inline const QColor TextMuted(0x8A, 0x9A, 0xAD);
} // namespace SkinPalette
