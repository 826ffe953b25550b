/*
 * Converts between slider values and handle pixels: a scale from surface width, handle width and
 * range, a whole value from a pointer X, a handle X from a value, and a clamp that keeps the
 * handle on the surface.
 */
#include "controls/SliderMath.h"

#include "common/Numbers.h"

#include <algorithm>
#include <cmath>

namespace slider {

std::optional<double> pixelsPerUnit(int surfaceWidth, int handleWidth, double maxValue)
{
    if (maxValue == 0 || !std::isfinite(maxValue))
        return std::nullopt;
    // Example: surface 200, handle 20 and maximum 90 give 180 / 90 = 2 pixels per unit.
    return double(surfaceWidth - handleWidth) / maxValue;
}

double valueFromX(double x, double pixelsPerUnit, double currentValue, double maxValue, double minValue)
{
    double v = currentValue;
    if (pixelsPerUnit != 0 && std::isfinite(pixelsPerUnit))
        v = minValue + std::floor(x / pixelsPerUnit);
    if (v < minValue)
        v = minValue;
    if (v > maxValue)
        v = maxValue;
    return v;
}

int handleXFor(double value, double pixelsPerUnit)
{
    const double x = j9::roundHalfEven(value * pixelsPerUnit);
    if (!std::isfinite(x))
        return 0;
    // The clamp keeps the conversion to int defined when the product is huge.
    return int(std::clamp(x, -1e9, 1e9));
}

int clampHandleX(int handleX, int handleWidth, int surfaceWidth)
{
    if (handleX < 0)
        handleX = 0;
    if (handleX + handleWidth > surfaceWidth)
        handleX = surfaceWidth - handleWidth;
    return handleX;
}

} // namespace slider
