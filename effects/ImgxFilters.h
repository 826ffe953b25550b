#pragma once
// The frame filters of the imaging component, each working on the current picture of one
// ImgxImage and replacing it with its result. Every member checks the picture and its
// arguments in a fixed order before it touches a pixel and reports the first failure as a
// KitError (code, source, text); the texts are the component's own, spelling included.
// A picture with alpha keeps its alpha unchanged, except where a member says otherwise.

#include "effects/ImgxKit.h"

#include <vector>

// A two-dimensional array of doubles, row by row.
struct KernelArray {
    int columns = 0;
    int rows = 0;
    std::vector<double> values;
};

class ImgxFilters : public ImgxKit {
public:
    using ImgxKit::ImgxKit;

    // Kernel filters.
    KitError Blur(int32_t percent = 50, bool gaussian = true, const QString &undoText = {});
    KitError Soften(int32_t percent = 50, const QString &undoText = {});
    KitError Intensify(int32_t intensity = 100, const QString &undoText = {});
    KitError Vibration(int32_t percent = 75, const QString &undoText = {});
    KitError EdgeDetection(int32_t percent = 50, const QString &undoText = {});
    KitError Sharpen(int32_t percent = 50, const QString &undoText = {});

    // Colour filters; colours are OLE colours (0x00BBGGRR, anything else is refused).
    KitError Negative(uint32_t color = 0xFFFFFF, const QString &undoText = {});
    KitError Contrast(int32_t contrast, int32_t brightness = 0, const QString &undoText = {});
    KitError Colorize(uint32_t color, bool applyHue = true, bool applySaturation = false,
                      bool applyLuminance = false, const QString &undoText = {});
    KitError AutoBrightness(uint8_t lowThreshold = 8, uint8_t highThreshold = 248,
                            bool evenDistibution = false, const QString &undoText = {});

    // Area filters. Mosaic leaves a picture without alpha, cropped to whole blocks.
    KitError Mosaic(int32_t blockSizeX, int32_t blockSizeY, int32_t channels = 7,
                    const QString &undoText = {});
    KitError Despeckle(const QString &undoText = {});
    KitError RedEyeReduction(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             int32_t saturationLevel = 50, int32_t colorRange = 50,
                             const QString &undoText = {});

    // The matrix weights of Blur (without Gaussian) and Soften: b c b / c a c / b c b.
    static KernelArray blurMatrix(int32_t percent);
    static KernelArray softenMatrix(int32_t percent);

private:
    KitError p_ApplyFilter(const KernelArray &kernel, double k, const QString &source,
                           QImage &result);
    KitError p_ApplyMatrix(const KernelArray &matrix, double k, int channels, bool zeroOther,
                           bool feedback, const QString &source, QImage &result);
    KitError BlurGaussian(double sigma, const QString &undoText);
    KitError matrixMember(const QString &imageSource, const KernelArray &matrix,
                          const QString &matrixSource, const QString &undoText,
                          const QString &defaultUndoText);
    KitError filterMember(const KernelArray &kernel, double k, const QString &source,
                          const QString &undoText, const QString &defaultUndoText);
    bool mosaicBlocks(int32_t blockSizeX, int32_t blockSizeY, int channels);
};

// TranslateColor: the plain 0x00BBGGRR colour of an OLE colour, -1 for one it cannot use.
int64_t translateColor(uint32_t oleColor);
