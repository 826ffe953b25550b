/*
 * Builds a drop shadow for the current picture. The picture's alpha is read into a mask. A canvas
 * big enough for the picture, the offset and the margin is filled with the shadow colour, and the
 * picture is blended onto it. From the same alpha come two canvas-size masks: one at the picture's
 * place at full strength, and one at the shadow's place scaled by the opacity. The shadow mask may
 * be blurred, and both masks are merged into the picture mask, which becomes the canvas's fourth
 * bytes before the canvas is committed.
 */
#include "effects/ImgxEffects.h"

#include "effects/ImgxFilters.h"

#include <cstdlib>

namespace {

const QString kSource = QStringLiteral("ImgX.Effects.DropShadow");

struct ShadowLayout {
    int canvasWidth, canvasHeight;
    int pictureX, pictureY;
    int shadowX, shadowY;
};

// Each axis grows by the offset's size plus the margin. A positive offset keeps the picture at 0
// and moves the shadow by the offset. A negative one keeps the shadow at margin and pushes the
// picture past it. Example: width 100, offsetX -10, margin 5 gives a canvas of 115, the picture at
// 15 and the shadow at 5.
ShadowLayout layoutFor(int width, int height, int offsetX, int offsetY, int margin)
{
    return {width + std::abs(offsetX) + margin, height + std::abs(offsetY) + margin,
            offsetX >= 0 ? 0 : margin - offsetX, offsetY >= 0 ? 0 : margin - offsetY,
            offsetX >= 0 ? offsetX : margin,     offsetY >= 0 ? offsetY : margin};
}

void extractAlpha(const QImage &img, Mask8 &alpha)
{
    const int width = img.width(), height = img.height();
    alpha.reset(width, height);
    const PixelView out = alpha.view();
    for (int y = 0; y < height; ++y) {
        const uint8_t *p = img.constScanLine(y);
        uint8_t *a = out.row(y);
        for (int x = 0; x < width; ++x)
            a[x] = p[4 * x + kAlphaByte];
    }
}

void joinAlpha(QImage &canvas, Mask8 &alpha)
{
    const PixelView in = alpha.view();
    const int width = canvas.width(), height = canvas.height();
    for (int y = 0; y < height; ++y) {
        uint8_t *p = canvas.scanLine(y);
        const uint8_t *a = in.row(y);
        for (int x = 0; x < width; ++x)
            p[4 * x + kAlphaByte] = a[x];
    }
}

KitError overlayError(isrc::Status status)
{
    return {kit::kNoError + int32_t(status), kSource + QLatin1String(".ISOverlayImage"),
            isrc::errorText(status)};
}

} // namespace

// 1..10 give 3, 11..100 give 5 and anything larger gives 7, so the default of 255 gets 7.
int ImgxEffects::shadowMargin(int32_t blurLevel)
{
    if (blurLevel <= 0)
        return 0;
    if (blurLevel <= 10)
        return 3;
    return blurLevel <= 100 ? 5 : 7;
}

KitError ImgxEffects::DropShadow(int32_t offsetX, int32_t offsetY, uint32_t shadowColor,
                                 uint8_t opacity, int32_t blurLevel, const QString &undoText)
{
    const int margin = shadowMargin(blurLevel);
    if (!hasImage())
        return KitError::noImage(kSource);
    // Zero offsets succeed before the colour and ranges are checked, leaving the picture
    // unchanged.
    if (offsetX == 0 && offsetY == 0)
        return KitError::success();
    const int64_t colour = translateColor(shadowColor);
    if (colour < 0)
        return KitError::invalid(kSource, QStringLiteral("Invalid ShadowColor Parameter"));
    if (offsetX < -100 || offsetX > 100)
        return KitError::invalid(kSource, QStringLiteral("Invalid OffsetX Parameter"));
    if (offsetY < -100 || offsetY > 100)
        return KitError::invalid(kSource, QStringLiteral("Invalid OffsetY Parameter"));
    if (blurLevel < 0)
        return KitError::invalid(kSource, QStringLiteral("Invalid BlurLevel Parameter"));

    // An opaque picture is only relabelled with alpha, so that extractAlpha can read its fourth
    // bytes.
    useWorkingFormat();
    if (current().format() == QImage::Format_RGB32)
        current().reinterpretAsFormat(QImage::Format_ARGB32);  // its fourth bytes are all 255
    // This workspace mask holds the picture's alpha first and is reused for the blurred shadow.
    Mask8 &alpha = m_workspace.blurredMask;
    extractAlpha(current(), alpha);
    const ShadowLayout at = layoutFor(m_image.width(), m_image.height(), offsetX, offsetY, margin);
    // The canvas is the result itself: its colour bytes are the canvas, its fourth bytes
    // receive the picture mask at the end.
    QImage canvas = m_workspace.takeImage(at.canvasWidth, at.canvasHeight, QImage::Format_ARGB32);
    Mask8 &pictureMask = m_workspace.pictureMask, &shadowMask = m_workspace.shadowMask;
    if (canvas.isNull())
        return KitError::outOfMemory(kSource + QLatin1String(".GlobalAlloc"));
    pictureMask.reset(at.canvasWidth, at.canvasHeight);
    shadowMask.reset(at.canvasWidth, at.canvasHeight);

    const PixelView canvasView = PixelView::of(canvas);
    // Every canvas pixel starts in the shadow colour; wherever the picture is not blended over it,
    // that colour shows through with the shadow mask's alpha.
    isrc::Status status = isrc::fillRgbSolidRect(canvasView, 0, 0, at.canvasWidth,
                                                 at.canvasHeight, uint32_t(colour));
    if (status != isrc::Status::Ok)
        return libraryError(status, kSource + QLatin1String(".ISFillRGBSolidRect"));
    status = isrc::alphaBlendRgb(canvasView, PixelView::ofConst(current()), alpha.view(),
                                 at.pictureX, at.pictureY);
    if (status != isrc::Status::Ok)
        return libraryError(status, kSource + QLatin1String(".ISAlphaBlendRGB"));
    // The shadow mask gets the alpha at opacity / 255, so the default of 127 gives just under half
    // strength.
    status = isrc::overlayImage(pictureMask.view(), alpha.view(), at.pictureX, at.pictureY, 1.0,
                                isrc::kOverlayMix);
    if (status == isrc::Status::Ok)
        status = isrc::overlayImage(shadowMask.view(), alpha.view(), at.shadowX, at.shadowY,
                                    double(opacity) / 255.0, isrc::kOverlayMix);
    if (status != isrc::Status::Ok)
        return overlayError(status);
    // Sigma grows linearly: a blurLevel of 255 gives 255 / 100 * 2 + 0.5 = 5.6, and 10 gives 0.7.
    if (blurLevel != 0) {
        Mask8 &blurred = alpha;  // the picture's alpha is not needed any more
        blurred.reset(at.canvasWidth, at.canvasHeight);
        isrc::gaussianBlurImage(shadowMask.view(), blurred.view(), double(blurLevel) / 100.0 * 2.0 + 0.5);
        std::swap(shadowMask, blurred);
    }
    status = isrc::overlayImage(pictureMask.view(), shadowMask.view(), 0, 0, 0.0,
                                isrc::kOverlayMergeMasks);
    if (status != isrc::Status::Ok)
        return overlayError(status);
    joinAlpha(canvas, pictureMask);
    commit(std::move(canvas), undoText, QStringLiteral("Drop Shadow"));
    // translateColor yields 0x00BBGGRR, so red is the low byte.
    m_image.setMatteColor(qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
    return KitError::success();
}
