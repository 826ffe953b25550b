/*
 * Implements the area filters. Mosaic crops the picture to whole blocks in an opaque format and
 * replaces the chosen colour channels of every block by the block's mean. Despeckle and
 * RedEyeReduction check their arguments and hand the working-format picture to one library call
 * each. Mosaic's sums live in thread-local scratch buffers that grow when needed and are kept
 * between calls. Each member commits the changed picture with its undo text only after all its
 * steps have succeeded.
 */
#include "effects/VectorLoops.h"

#include "effects/ImgxFilters.h"
#include "effects/RowCache.h"

#include <cmath>
#include <cstring>

namespace {

// The channels of the mask in order (red 1, green 2, blue 4) and their byte offsets.
constexpr int kMaskBytes[3] = {kRedByte, kGreenByte, kBlueByte};

// accumulators holds four entries per block, one for each pixel byte in memory order; blockPixels
// holds each block's finished pixel word.
struct MosaicBuffers {
    std::vector<double> accumulators;  // four per block
    std::vector<uint32_t> blockPixels;
};

// There is one set per thread, so filters running on different threads never share sums.
MosaicBuffers &mosaicBuffers()
{
    thread_local MosaicBuffers buffers;
    return buffers;
}

// Adds each block's row sum of the pixel row at p (blocks of bx pixels) to its accumulator:
// acc = nearest(acc + sum / bx), halves to even.
void accumulateRow(const uint8_t *p, int blocks, int bx, double *acc)
{
    // p moves along the row as it goes, so the blocks tile the row from its start; columns past
    // blocks * bx are never read.
    for (int k = 0; k < blocks; ++k, acc += 4) {
        int sums[4] = {0, 0, 0, 0};
        for (int x = 0; x < bx; ++x, p += 4)
            for (int b = 0; b < 4; ++b)
                sums[b] += p[b];
        for (int b = 0; b < 4; ++b)
            acc[b] = nearestEven(acc[b] + double(sums[b]) / double(bx));
    }
}

} // namespace

// Each block's channel value: start an accumulator at 0 and for each pixel row of the block
// replace it by the nearest whole number to it plus the row's sum over bx; the block's value
// is the accumulator over by, rounded; halves always to even.
bool ImgxFilters::mosaicBlocks(int32_t bx, int32_t by, int channels)
{
    QImage &img = current();
    const int blocks = img.width() / bx;
    // Bit c of channels picks byte kMaskBytes[c], so only colour bytes can be selected and the
    // fourth byte is never replaced.
    unsigned selected = 0;
    for (int c = 0; c < 3; ++c)
        if (channels & (1 << c))
            selected |= 1u << kMaskBytes[c];
    // With no channel chosen the pixels stay as they are, yet Mosaic still commits.
    if (selected == 0)
        return true;
    // Each pixel keeps its bits under keep and takes the bits under take from its block's word.
    const uint32_t keep = ~byteMaskWord(selected), take = byteMaskWord(selected);
    double *acc = growScratch(mosaicBuffers().accumulators, size_t(blocks) * 4);
    uint32_t *words = growScratch(mosaicBuffers().blockPixels, size_t(blocks));
    if (!acc || !words)
        return false;
    for (int top = 0; top + by <= img.height(); top += by) {
        std::fill(acc, acc + size_t(blocks) * 4, 0.0);
        for (int y = top; y < top + by; ++y)
            accumulateRow(img.constScanLine(y), blocks, bx, acc);
        for (int k = 0; k < blocks; ++k) {
            uint8_t bytes[4];
            for (int b = 0; b < 4; ++b)
                bytes[b] = uint8_t(nearestEven(acc[4 * k + b] / double(by)));
            std::memcpy(&words[k], bytes, 4);
        }
        for (int y = top; y < top + by; ++y) {
            // Pixels are rewritten as 32-bit words, so this needs 4 bytes per pixel and a width of
            // exactly blocks * bx, which Mosaic's crop ensures.
            auto *p = reinterpret_cast<uint32_t *>(img.scanLine(y));
            for (int k = 0; k < blocks; ++k)
                for (int x = 0; x < bx; ++x, ++p)
                    *p = (*p & keep) | (words[k] & take);
        }
    }
    return true;
}

KitError ImgxFilters::Mosaic(int32_t blockSizeX, int32_t blockSizeY, int32_t channels,
                             const QString &undoText)
{
    const QString source = QStringLiteral("ImgX.Effects.Mosaic");
    if (!hasImage())
        return KitError::noImage(source);
    // 1 by 1 blocks change nothing and succeed before any other check, even without valid
    // channels.
    if (blockSizeX == 1 && blockSizeY == 1)
        return KitError::success();
    if (m_image.width() < blockSizeX || m_image.height() < blockSizeY)
        return KitError::invalid(source, QStringLiteral("Mosaic block size cannot be larger than the image."));
    if (blockSizeX < 1 || blockSizeY < 1)
        return KitError::invalid(source, QStringLiteral("Invalid Mosaic block size."));
    if (channels < 0 || channels > 7)
        return KitError::invalid(QStringLiteral("ImgX.Effects.Moasic"),
                                 QStringLiteral("Invalid Channels Parameter"));
    // Example: a width of 103 with blockSizeX 10 gives 100, so the last three columns are dropped.
    const int width = m_image.width() - m_image.width() % blockSizeX;
    const int height = m_image.height() - m_image.height() % blockSizeY;
    useOpaqueFormat();
    if (width != m_image.width() || height != m_image.height()) {
        // The top-left width x height part is copied into a new opaque image that replaces the
        // current one.
        QImage cropped = m_workspace.takeImage(width, height, QImage::Format_RGB32);
        if (cropped.isNull())
            return KitError::outOfMemory(source);
        const isrc::Status status = isrc::cropImage(PixelView::ofConst(current()),
                                                    PixelView::of(cropped), 0, 0);
        if (status != isrc::Status::Ok)
            return libraryError(status, QStringLiteral("ImgX.Effects.Mosaic.ISCropImage"));
        replaceCurrent(std::move(cropped));
    }
    if (!mosaicBlocks(blockSizeX, blockSizeY, channels))
        return KitError::outOfMemory(source);
    commitInPlace(undoText, QStringLiteral("Mosaic %1 x %2").arg(blockSizeX).arg(blockSizeY));
    return KitError::success();
}

KitError ImgxFilters::Despeckle(const QString &undoText)
{
    if (!hasImage())
        return KitError::noImage(QStringLiteral("ImgX.Effects.Despeckle"));
    useWorkingFormat();
    const isrc::Status status = isrc::despeckleRgb(PixelView::of(current()));
    if (status != isrc::Status::Ok)
        return libraryError(status, QStringLiteral("ImgX.Effects.Despeckle.ISDespeckleRGB"));
    commitInPlace(undoText, QStringLiteral("Despeckle"));
    return KitError::success();
}

KitError ImgxFilters::RedEyeReduction(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                      int32_t saturationLevel, int32_t colorRange,
                                      const QString &undoText)
{
    const QString source = QStringLiteral("ImgX.Effects.RedEyeReduction");
    if (!hasImage())
        return KitError::noImage(source);
    // Both percentages are checked before the format changes; the rectangle is passed on to the
    // library unchecked.
    if (saturationLevel < 0 || saturationLevel > 100)
        return KitError::invalid(source, QStringLiteral("SatLevel must be within 0 and 100"));
    if (colorRange < 0 || colorRange > 100)
        return KitError::invalid(source, QStringLiteral("ColorRange must be within 0 and 100"));
    useWorkingFormat();
    const isrc::Status status = isrc::applyRedEyeFilter(PixelView::of(current()), x1, y1, x2, y2,
                                                        saturationLevel, colorRange);
    if (status != isrc::Status::Ok)
        return libraryError(status, QStringLiteral("ImgX.Effects.RedEyeReduction.ISApplyRedEyeFilter"));
    commitInPlace(undoText, QStringLiteral("Red Eye Reduction"));
    return KitError::success();
}
