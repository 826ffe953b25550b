/*
 * Colour filters that change the current picture where it lies. Each public member checks for an
 * image and its parameters before converting anything, works on the rows or the palette, then
 * records its undo text with commitInPlace. Colour parameters pass through translateColor, which
 * rejects any value with a nonzero top byte, and extractRgb then splits them with red in the
 * lowest byte. Negative picks its path by pixel format before any conversion. Contrast and
 * AutoBrightness hand the pixels to imaging-library routines and turn a failing status into a kit
 * error.
 */
#include "effects/VectorLoops.h"

#include "effects/ColorizePixels.h"
#include "effects/ImgxFilters.h"

#include <cstring>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// Red is the lowest byte, then green, then blue; 0x00FF8000 gives r = 0x00, g = 0x80, b = 0xFF.
Rgb extractRgb(int64_t bgr)
{
    return {uint8_t(bgr & 0xFF), uint8_t((bgr >> 8) & 0xFF), uint8_t((bgr >> 16) & 0xFF)};
}

// XOR is bitwise, so each clone picked by J9_PIXEL_LOOP gives the same words.
J9_PIXEL_LOOP
void xorRow(uint32_t *p, int pixels, uint32_t mask)
{
    for (int x = 0; x < pixels; ++x)
        p[x] ^= mask;
}

// Exclusive or of every pixel's colour bytes with the colour; the fourth byte stays.
void xorColour(QImage &img, Rgb c)
{
    // The mask bytes go in at the platform's channel offsets, so one 32-bit XOR hits red, green
    // and blue in either byte order.
    uint8_t bytes[4] = {0, 0, 0, 0};
    bytes[kRedByte] = c.r;
    bytes[kGreenByte] = c.g;
    bytes[kBlueByte] = c.b;
    uint32_t mask;
    std::memcpy(&mask, bytes, 4);
    // Each row is fetched through scanLine because bytesPerLine may be larger than width * 4; the
    // 4-byte pixel size holds only after useWorkingFormat.
    const int width = img.width(), height = img.height();
    for (int y = 0; y < height; ++y)
        xorRow(reinterpret_cast<uint32_t *>(img.scanLine(y)), width, mask);
}

// Walks all bytesPerLine bytes, padding included. In Mono formats a byte packs 8 pixels, so 255 -
// p flips each bit and each pixel takes the other colour-table entry. In Grayscale8, 48 becomes
// 207. The colour parameter plays no part on this path.
void invertBytes(QImage &img)
{
    for (int y = 0; y < img.height(); ++y) {
        uint8_t *p = img.scanLine(y);
        for (qsizetype i = 0; i < img.bytesPerLine(); ++i)
            p[i] = uint8_t(255 - p[i]);
    }
}

// Only the colour table changes; the pixel indices stay, and each entry keeps its own alpha.
void xorPalette(QImage &img, Rgb c)
{
    QList<QRgb> table = img.colorTable();
    for (QRgb &entry : table)
        entry = qRgba(qRed(entry) ^ c.r, qGreen(entry) ^ c.g, qBlue(entry) ^ c.b, qAlpha(entry));
    img.setColorTable(table);
}

} // namespace

// 0x00102030 comes back unchanged, while 0x80000005 gives -1, which callers report as a bad
// colour.
int64_t translateColor(uint32_t oleColor)
{
    // Only plain RGB values; system-colour indices and palette references have no meaning here.
    return (oleColor & 0xFF000000u) == 0 ? int64_t(oleColor) : -1;
}

// XOR with white gives the usual negative: a red byte of 0x30 becomes 0xCF, that is 255 - 48. XOR
// with black leaves the picture as it was, though it is still committed.
KitError ImgxFilters::Negative(uint32_t color, const QString &undoText)
{
    const QString source = QStringLiteral("ImgX.Filters.Negative");
    if (!hasImage())
        return KitError::noImage(source);
    const int64_t bgr = translateColor(color);
    if (bgr < 0)
        return KitError::invalid(source, QStringLiteral("Bad Color Parameter"));
    const Rgb c = extractRgb(bgr);
    QImage &img = current();
    switch (img.format()) {
    case QImage::Format_Indexed8:
        xorPalette(img, c);
        break;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Grayscale8:
        invertBytes(img);
        break;
    default:
        useWorkingFormat();
        xorColour(current(), c);
        break;
    }
    commitInPlace(undoText, QStringLiteral("Negative (%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b));
    return KitError::success();
}

// Both ranges are checked before useWorkingFormat, so a rejected call leaves the picture's format
// alone. Percents reach the library as fractions, 50 as 0.5. The default undo text reads
// "Contrast: 50  Brightness: -20", and the brightness part is dropped when it is 0.
KitError ImgxFilters::Contrast(int32_t contrast, int32_t brightness, const QString &undoText)
{
    const QString source = QStringLiteral("ImgX.Effects.Contrast");
    if (!hasImage())
        return KitError::noImage(source);
    if (brightness < -100 || brightness > 100)
        return KitError::invalid(source, QStringLiteral("Brightness must be in the range of -100 to 100"));
    if (contrast < -100 || contrast > 100)
        return KitError::invalid(source, QStringLiteral("Contrast must be in the range of -100 to 100"));
    useWorkingFormat();
    const isrc::Status status = isrc::applyBrightnessContrastToRgb(
        PixelView::of(current()), double(brightness) / 100.0, double(contrast) / 100.0);
    if (status != isrc::Status::Ok)
        return libraryError(status, QStringLiteral("ImgX.Effects.Contrast.ISApplyBrightnessAndContrast"));
    QString defaultText = QStringLiteral("Contrast: ") + QString::number(contrast);
    if (brightness != 0)
        defaultText += QStringLiteral("  Brightness: ") + QString::number(brightness);
    commitInPlace(undoText, defaultText);
    return KitError::success();
}

KitError ImgxFilters::Colorize(uint32_t color, bool applyHue, bool applySaturation,
                               bool applyLuminance, const QString &undoText)
{
    const QString source = QStringLiteral("ImgX.Effects.Colorize");
    if (!hasImage())
        return KitError::noImage(source);
    // With no component chosen, nothing is converted or committed, so lastUndoText and commitCount
    // stay as they were.
    if (!applyHue && !applySaturation && !applyLuminance)
        return KitError::success();
    const int64_t bgr = translateColor(color);
    if (bgr < 0)
        return KitError::invalid(source, QStringLiteral("Bad Color Parameter"));
    const Rgb c = extractRgb(bgr);
    // The target colour's HSL is worked out once, and each row then gets the full image width of
    // pixels.
    const ColorizeTarget target{hslOfBytes(c.r, c.g, c.b), applyHue, applySaturation, applyLuminance};
    useWorkingFormat();
    QImage &img = current();
    for (int y = 0; y < img.height(); ++y)
        colorizeRow(img.scanLine(y), img.width(), target);
    commitInPlace(undoText, QStringLiteral("Colorize"));
    return KitError::success();
}

// Neither threshold is range-checked here; both go to the library as given, and the flag goes as
// the integer 0 or 1.
KitError ImgxFilters::AutoBrightness(uint8_t lowThreshold, uint8_t highThreshold,
                                     bool evenDistibution, const QString &undoText)
{
    if (!hasImage())
        return KitError::noImage(QStringLiteral("ImgX.Effects.AutoBrightness"));
    useWorkingFormat();
    const int32_t even = evenDistibution ? 1 : 0;
    const isrc::Status status = isrc::autoBrightnessRgb(PixelView::of(current()), lowThreshold,
                                                        highThreshold, even);
    if (status != isrc::Status::Ok)
        return libraryError(status, QStringLiteral("ImgX.Effects.AutoBrightness.ISAutoBrightnessRGB"));
    commitInPlace(undoText, QStringLiteral("Auto Brightness"));
    return KitError::success();
}
