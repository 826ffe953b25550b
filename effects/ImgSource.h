#pragma once
// The imaging-library operations the filters hand their pixel work to. Each takes plain
// buffers (PixelView), changes only what it is documented to change, and returns a status:
// Ok, or the error number the calling member turns into a kit error. Colour operations work
// on the three colour bytes of 4-byte pixels and leave the fourth byte of the target as the
// source had it. Scratch rows live in per-thread buffers that are kept between calls, so a
// frame-by-frame caller allocates nothing after the first frame.

#include "effects/PixelView.h"

#include <QString>
#include <cstdint>

namespace isrc {

enum class Status : int { Ok = 0, BadArgument = 1, OutOfMemory = 2, UnsupportedMode = 3 };

// The text the kit gives for a library error number.
QString errorText(Status status);

// Channel mask bits of the matrix operation.
constexpr int kRedMask = 1, kGreenMask = 2, kBlueMask = 4, kAllChannels = 7;

// Convolution with an odd-sized kernel (row-major doubles): per channel the source value minus
// k times the kernel-weighted sum of the neighbourhood, rounded half to even, limited to 0..255.
Status applyConvolutionFilterToRgb(const PixelView &src, const PixelView &dst, int kernelColumns,
                                   int kernelRows, const double *kernel, double k);

// 3x3 matrix: per masked channel the weighted sum times k, rounded half to even, limited to
// 0..255. Unmasked channels are copied, or set to 0 with zeroOther. With feedback, neighbours
// already written (rows above, pixels to the left) are read from the target.
Status applyMatrixToRgb(const PixelView &src, const PixelView &dst, int channelMask,
                        bool zeroOther, bool feedback, double k, const double matrix[9]);

// Gaussian blur of every byte of each pixel (alpha included; 1-byte masks as well).
Status gaussianBlurImage(const PixelView &src, const PixelView &dst, double sigma);

// brightness and contrast each from -1 to 1, in place.
Status applyBrightnessContrastToRgb(const PixelView &buffer, double brightness, double contrast);

// level 1 to 100.
Status sharpenRgb(const PixelView &src, const PixelView &dst, int level);

// Stretches the brightness levels in place; evenDistribution 1 equalises them.
Status autoBrightnessRgb(const PixelView &buffer, uint8_t lowThreshold, uint8_t highThreshold,
                         const int32_t &evenDistribution);

// Removes single-pixel spikes in place.
Status despeckleRgb(const PixelView &buffer);

// Reduces red eyes inside [x1, x2) x [y1, y2), in place; both levels 0 to 100.
Status applyRedEyeFilter(const PixelView &buffer, int x1, int y1, int x2, int y2,
                         int saturationLevel, int colorRange);

// Replaces each colour byte through its channel's 256-entry table; src and dst may be one buffer.
Status applyChannelTables(const PixelView &src, const PixelView &dst, const uint8_t *redTable,
                          const uint8_t *greenTable, const uint8_t *blueTable);

// Copies the rectangle at (left, top) of dst's size out of src; same bytes a pixel.
Status cropImage(const PixelView &src, const PixelView &dst, int left, int top);

// Fills the rectangle (clipped to the buffer) with the colour 0x00BBGGRR.
Status fillRgbSolidRect(const PixelView &buffer, int left, int top, int width, int height,
                        uint32_t bgrColor);

// Blends the colour picture top onto bottom at (x, y) by topAlpha (a mask of top's size).
Status alphaBlendRgb(const PixelView &bottom, const PixelView &top, const PixelView &topAlpha,
                     int x, int y);

// Lays top onto bottom at (x, y), same bytes a pixel. Mode 0 mixes by opacity (0..1); mode 5
// merges two masks (opacity unused).
constexpr int kOverlayMix = 0, kOverlayMergeMasks = 5;
Status overlayImage(const PixelView &bottom, const PixelView &top, int x, int y, double opacity,
                    int mode);

} // namespace isrc
