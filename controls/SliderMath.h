#pragma once
// The slider's arithmetic, kept apart from the widget so that tables can test it.

#include <optional>

namespace slider {

// Pixels of handle travel per unit of value; nullopt when it cannot be formed (a range of 0 or
// a value that is not a number), in which case the caller keeps the scale it had.
std::optional<double> pixelsPerUnit(int surfaceWidth, int handleWidth, double maxValue);

// The whole value under the pointer: the minimum plus X / scale rounded down, kept within
// minValue..maxValue. With no scale the value stays as it was.
double valueFromX(double x, double pixelsPerUnit, double currentValue, double maxValue, double minValue = 0);

// Left edge of the handle for a value, rounded half to even, not limited.
int handleXFor(double value, double pixelsPerUnit);

// The mouse keeps the handle on the surface.
int clampHandleX(int handleX, int handleWidth, int surfaceWidth);

} // namespace slider
