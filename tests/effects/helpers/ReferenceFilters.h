#pragma once
// Plain reference implementations of the effect filters and the operations under them, one
// pixel and one channel at a time, written from the pixel rules and not from the fast code.
// The tests compare the fast filters with these byte for byte. Pictures are Format_RGB32 or
// Format_ARGB32; results have the format the filter gives.

#include <QImage>
#include <cstdint>
#include <vector>

namespace ref {

// Channel c of a pixel: 0 red, 1 green, 2 blue, 3 alpha.
int channel(const QImage &img, int x, int y, int c);
void setChannel(QImage &img, int x, int y, int c, int value);
// Nearest whole number, halves to even, limited to 0..255; NaN gives 0.
int roundByte(double v);

// The operations.
QImage convolution(const QImage &src, const std::vector<double> &kernel, int columns, int rows,
                   double k);
QImage matrix(const QImage &src, const std::vector<double> &weights, double k, int channelMask,
              bool zeroOther, bool feedback);
std::vector<int> gaussianWeights(double sigma);
std::vector<int> gaussianPlane(const std::vector<int> &plane, int width, int height, double sigma);
QImage gaussian(const QImage &src, double sigma);

// The filters, as the members apply them.
QImage blur(const QImage &src, int percent, bool gaussian);
QImage soften(const QImage &src, int percent);
QImage intensify(const QImage &src, int intensity);
QImage vibration(const QImage &src, int percent);
QImage edgeDetection(const QImage &src, int percent);
QImage sharpen(const QImage &src, int percent);
QImage negative(const QImage &src, uint32_t bgr);
QImage contrast(const QImage &src, int contrast, int brightness);
QImage colorize(const QImage &src, uint32_t bgr, bool hue, bool saturation, bool luminance);
QImage autoBrightness(const QImage &src, int low, int high, bool even);
QImage mosaic(const QImage &src, int blockSizeX, int blockSizeY, int channels);
QImage despeckle(const QImage &src);
QImage redEye(const QImage &src, int x1, int y1, int x2, int y2, int saturation, int range);
QImage dropShadow(const QImage &src, int offsetX, int offsetY, uint32_t bgr, int opacity,
                  int blurLevel);

} // namespace ref
