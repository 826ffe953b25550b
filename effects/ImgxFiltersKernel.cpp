/*
 * Convolution and 3×3 matrix filters on the current picture. Most public members build a kernel
 * from a percent, then hand it to filterMember or matrixMember, which reach p_ApplyFilter or
 * p_ApplyMatrix. Those convert the picture to the working format, take a same-sized result picture
 * from the workspace and let the library fill it from the current one. Only when every step
 * succeeds does commit swap the result in and record the undo text. On an earlier failure the
 * member returns the error, leaving the picture uncommitted but possibly already converted.
 * BlurGaussian and Sharpen call their library routine directly with the same allocate, run, commit
 * order.
 */
#include "effects/ImgxFilters.h"

namespace {

// Row-major layout: a is the centre, c the four edge neighbours and b the four corners (b c b / c
// a c / b c b).
KernelArray symmetric3x3(double a, double b, double c)
{
    return {3, 3, {b, c, b, c, a, c, b, c, b}};
}

KernelArray kernel3x3(double centre, double around)
{
    return symmetric3x3(centre, around, around);
}

// ("Blur ", 40) gives "Blur 40%"; a suffix replaces the percent sign, as in "Blur 40% (Gaussian)".
QString percentText(const char *prefix, int32_t percent, const char *suffix = "%")
{
    return QLatin1String(prefix) + QString::number(percent) + QLatin1String(suffix);
}

} // namespace

// The weights sum to one for any percent, since a + 4(0.25 - a/8) + 4(-a/8) = 1, so flat areas
// keep their level. At 100 the centre is -1.0, the corners 0.375 and the edges 0.125.
KernelArray ImgxFilters::blurMatrix(int32_t percent)
{
    const double a = 0.3 - 1.3 * double(percent) / 100.0;
    return symmetric3x3(a, 0.25 - a / 8.0, -a / 8.0);
}

// At 50 the centre and edges are 0 and the corners 0.25, an average of the four diagonal
// neighbours; the sum is again one.
KernelArray ImgxFilters::softenMatrix(int32_t percent)
{
    const double a = 0.5 - double(percent) / 100.0;
    return symmetric3x3(a, 0.25 - a / 8.0, -a / 8.0);
}

KitError ImgxFilters::p_ApplyFilter(const KernelArray &kernel, double k, const QString &source,
                                    QImage &result)
{
    if (!hasImage())
        return KitError::noImage(source);
    // Both sizes must be odd and at least 1, and there must be exactly rows × columns values: 3×5
    // with 15 values passes, 4×3 fails.
    if (kernel.columns < 1 || kernel.rows < 1 || kernel.columns % 2 == 0 || kernel.rows % 2 == 0
        || kernel.values.size() != size_t(kernel.columns) * size_t(kernel.rows))
        return KitError::invalid(source, QStringLiteral(
            "Filter must contain a 2 dimensional array of Doubles where each dimension has an odd number of elements."));
    useWorkingFormat();
    KitError error;
    // An empty workspace picture comes back as an out-of-memory error named after source plus
    // ".GlobalAlloc".
    result = newResult(source + QLatin1String(".GlobalAlloc"), error);
    if (error.failed())
        return error;
    const isrc::Status status = isrc::applyConvolutionFilterToRgb(
        PixelView::ofConst(current()), PixelView::of(result), kernel.columns, kernel.rows,
        kernel.values.data(), k);
    // libraryError maps an Ok status to success, so the status can be returned without a test.
    return libraryError(status, source);
}

// There is no image check here; matrixMember checks before it calls this.
KitError ImgxFilters::p_ApplyMatrix(const KernelArray &matrix, double k, int channels,
                                    bool zeroOther, bool feedback, const QString &source,
                                    QImage &result)
{
    if (matrix.columns != 3 || matrix.rows != 3 || matrix.values.size() != 9)
        return KitError::invalid(source, QStringLiteral("Matrix must contain a 3 by 3 array of Doubles."));
    useWorkingFormat();
    KitError error;
    result = newResult(source + QLatin1String(".GlobalAlloc"), error);
    if (error.failed())
        return error;
    const isrc::Status status = isrc::applyMatrixToRgb(PixelView::ofConst(current()),
                                                       PixelView::of(result), channels,
                                                       zeroOther, feedback, k, matrix.values.data());
    return libraryError(status, source);
}

// Blur checks for an image before it calls this member.
KitError ImgxFilters::BlurGaussian(double sigma, const QString &undoText)
{
    useWorkingFormat();
    KitError error;
    QImage result = newResult(QStringLiteral("ImgX.Effects.BlurGaussian.GlobalAlloc"), error);
    if (error.failed())
        return error;
    // The alpha byte is blurred along with the colour; without alpha it is 255 throughout
    // and stays so, since the weights sum to exactly one.
    const isrc::Status status = isrc::gaussianBlurImage(PixelView::ofConst(current()),
                                                        PixelView::of(result), sigma);
    if (status != isrc::Status::Ok)
        return libraryError(status, QStringLiteral("ImgX.Effects.BlurGaussian.ISGaussianBlueImage"));
    commit(std::move(result), undoText, QStringLiteral("Gaussian Blur"));
    return KitError::success();
}

KitError ImgxFilters::matrixMember(const QString &imageSource, const KernelArray &matrix,
                                   const QString &matrixSource, const QString &undoText,
                                   const QString &defaultUndoText)
{
    if (!hasImage())
        return KitError::noImage(imageSource);
    QImage result;
    // Fixed settings: factor 1.0, all channels, no zeroing of the other channels and no feedback.
    const KitError error = p_ApplyMatrix(matrix, 1.0, isrc::kAllChannels, false, false,
                                         matrixSource, result);
    if (error.failed())
        return error;
    commit(std::move(result), undoText, defaultUndoText);
    return KitError::success();
}

KitError ImgxFilters::filterMember(const KernelArray &kernel, double k, const QString &source,
                                   const QString &undoText, const QString &defaultUndoText)
{
    QImage result;
    const KitError error = p_ApplyFilter(kernel, k, source, result);
    if (error.failed())
        return error;
    commit(std::move(result), undoText, defaultUndoText);
    return KitError::success();
}

// A percent of 0 or less succeeds with no change and no commit. For the Gaussian path, sigma =
// percent / 50 + 0.5, so 50 gives 1.5 and 100 gives 2.5. The text handed on is never empty, so
// BlurGaussian's own default is not used from here.
KitError ImgxFilters::Blur(int32_t percent, bool gaussian, const QString &undoText)
{
    if (!hasImage())
        return KitError::noImage(QStringLiteral("ImgX.Effects.Blur"));
    if (percent <= 0)
        return KitError::success();
    if (gaussian) {
        const double sigma = double(percent) / 100.0 * 2.0 + 0.5;
        return BlurGaussian(sigma, undoText.isEmpty() ? percentText("Blur ", percent, "% (Gaussian)")
                                                      : undoText);
    }
    return matrixMember(QStringLiteral("ImgX.Effects.Blur"), blurMatrix(percent),
                        QStringLiteral("ImgX.Filters.Blur"), undoText, percentText("Blur ", percent));
}

// Neither an image check nor a percent range is applied here; matrixMember does the image check.
KitError ImgxFilters::Soften(int32_t percent, const QString &undoText)
{
    return matrixMember(QStringLiteral("ImgX.Effects.Soften"), softenMatrix(percent),
                        QStringLiteral("ImgX.Filters.Soften"), undoText,
                        percentText("Soften ", percent));
}

// The kernel is the identity (centre 1, all neighbours 0), and only k carries the strength:
// intensity 40 gives k = -0.2. p_ApplyFilter does the image check.
KitError ImgxFilters::Intensify(int32_t intensity, const QString &undoText)
{
    const double k = -(double(intensity) / 200.0);
    return filterMember(kernel3x3(1.0, 0.0), k, QStringLiteral("ImgX.Filters.Intensity"),
                        undoText, QStringLiteral("Intensity"));
}

// The kernel weights sum to 0 (8 - 8). The factor is percent / 100, so 25 gives 0.25, and a
// percent of 0 passes the check.
KitError ImgxFilters::Vibration(int32_t percent, const QString &undoText)
{
    const QString source = QStringLiteral("ImgX.Filters.Vibration");
    if (!hasImage())
        return KitError::noImage(source);
    if (percent < 0)
        return KitError::invalid(source, QStringLiteral("Vibration must be > 0"));
    return filterMember(kernel3x3(8.0, -1.0), double(percent) / 100.0, source, undoText,
                        percentText("Vibration ", percent));
}

// The weights again sum to 0. The factor is percent / 100 * 4 + 1, so 50 gives 3.0.
KitError ImgxFilters::EdgeDetection(int32_t percent, const QString &undoText)
{
    const QString source = QStringLiteral("ImgX.Filters.EdgeDetection");
    if (!hasImage())
        return KitError::noImage(source);
    if (percent <= 0)
        return KitError::invalid(source, QStringLiteral("Percent must be > 0"));
    return filterMember(kernel3x3(-8.0, 1.0), double(percent) / 100.0 * 4.0 + 1.0, source,
                        undoText, percentText("Edge Detection ", percent));
}

// Below 1 this returns success even when there is no image, because the percent is tested first.
// The level is capped at 100: 250 runs as 100, and the undo text reads "Sharpen 100%".
KitError ImgxFilters::Sharpen(int32_t percent, const QString &undoText)
{
    if (percent < 1)
        return KitError::success();
    if (!hasImage())
        return KitError::noImage(QStringLiteral("ImgX.Effects.Sharpen"));
    useWorkingFormat();
    KitError error;
    QImage result = newResult(QStringLiteral("ImgX.Effects.Sharpen.GlobalAlloc"), error);
    if (error.failed())
        return error;
    const int32_t level = percent > 100 ? 100 : percent;
    const isrc::Status status = isrc::sharpenRgb(PixelView::ofConst(current()),
                                                 PixelView::of(result), level);
    if (status != isrc::Status::Ok)
        return libraryError(status, QStringLiteral("ImgX.Effects.Sharpen.ISSharpenRGB"));
    commit(std::move(result), undoText, percentText("Sharpen ", level));
    return KitError::success();
}
