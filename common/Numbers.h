#pragma once
// Number rules used throughout: "rounded" means to the nearest whole number with halves to the
// even neighbour, and colours are 0x00BBGGRR values as the settings file stores them.

#include <QColor>
#include <QString>
#include <cmath>
#include <cstdint>

namespace j9 {

// Halves go to the even neighbour: 7.5 -> 8, 6.5 -> 6, -2.5 -> -2.
inline double roundHalfEven(double v) { return std::nearbyint(v); }  // default FE_TONEAREST
inline long long roundToInt(double v) { return static_cast<long long>(std::nearbyint(v)); }

// Takes the number at the start of a text and gives 0 when there is none: "3080x" -> 3080,
// " 12" -> 12, "-4a" -> -4, "abc" -> 0. Whole numbers only.
long long leadingInteger(const QString &text);
// The same for a decimal number ("7.5kg" -> 7.5); accepts '.' as the decimal point.
double leadingNumber(const QString &text);
// A strict reading: the whole trimmed text must be a number; otherwise nullopt-like false.
bool strictNumber(const QString &text, double *out);

// 0x00BBGGRR <-> QColor, in one place.
inline QColor colorFromBgr(uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
inline uint32_t bgrFromColor(const QColor &c)
{
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}
constexpr uint32_t rgbToBgr(int r, int g, int b)
{
    return uint32_t(r & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(b & 0xFF) << 16);
}

} // namespace j9
