/*
 * Turns pointer positions into knob angles, and angles into a value and a picture position, all in
 * twips. KnobAngleFromPoint only sets Angle. PlaceKnob then clamps Angle to the travel, places the
 * point picture and derives Value, so PlaceKnob must run after each change of the angle for Value
 * to follow it.
 */
#include "mainwindow/KnobMath.h"

#include "common/Numbers.h"

#include <cmath>
#include <limits>

namespace {
// The knobs were tuned with this value of pi; a more precise one moves some angles by a degree.
constexpr double kPi = 3.14159265;

int roundTwips(double v) { return int(j9::roundToInt(v)); }

// CenterX lies 80 twips right of the box's middle; for the JPEG box (1140 by 1185) that is 650,
// and CenterY is 592.5 plus 60.
KnobState knob(QSize box, int angle, int minValue, int centreYExtra)
{
    KnobState k;
    k.Angle = angle;
    k.Value = 0;
    k.MinValue = minValue;
    k.MaxValue = 100;
    k.MaxAngle = 120;
    k.MinAngle = 60;
    k.CenterX = roundTwips(box.width() / 2.0 + 80);
    k.CenterY = roundTwips(box.height() / 2.0 + centreYExtra);
    k.Radius = 240;
    k.Offset = -50;
    return k;
}
} // namespace

namespace Knob {
KnobState jpegKnob(QSize boxTwips, int angle) { return knob(boxTwips, angle, 20, 60); }
KnobState userKnob(QSize boxTwips, int angle) { return knob(boxTwips, angle, 1, 40); }

int travelAngle(int angle) { return angle >= 0 && angle < 90 ? angle + 360 : angle; }
} // namespace Knob

void KnobAngleFromPoint(KnobState &knob, int xTwips, int yTwips)
{
    const qint64 dx = qint64(xTwips) - knob.CenterX;
    const qint64 dy = qint64(yTwips) - knob.CenterY;
    const qint64 sum = dx * dx + dy * dy;
    // The distance is formed in 32 bits; a pointer that far away is no turn at all.
    if (sum == 0 || sum > std::numeric_limits<qint32>::max())
        return;
    const double s = double(dy) / std::sqrt(double(sum));
    if (s == -1.0 || s == 1.0)
        return;
    // The arctangent of s over its cosine is the arcsine, from -90 to 90 degrees; an s of exactly
    // ±1 was turned away above because that cosine would be zero.
    const int a = roundTwips(std::atan(s / std::sqrt(1.0 - s * s)) * (180.0 / kPi));
    // Left of the centre the angle is mirrored into 91 to 269; right of it a negative angle wraps,
    // so -45 (up and right) becomes 315.
    if (dx < 0)
        knob.Angle = 180 - a;
    else
        knob.Angle = a < 0 ? a + 360 : a;
}

QPoint PlaceKnob(KnobState &knob, QSize pointTwips)
{
    knob.Angle %= 360;
    if (knob.Angle < 0)
        knob.Angle += 360;
    if (knob.Angle >= 90 && knob.Angle < knob.MaxAngle)
        knob.Angle = knob.MaxAngle;
    if (knob.Angle < 90 && knob.Angle > knob.MinAngle)
        knob.Angle = knob.MinAngle;

    const int a = Knob::travelAngle(knob.Angle);
    const int low = Knob::travelAngle(knob.MaxAngle);
    const int high = Knob::travelAngle(knob.MinAngle);

    const int fx = roundTwips(pointTwips.width() / 2.0 + knob.Offset);
    const int fy = roundTwips(pointTwips.height() / 2.0 + knob.Offset);
    const double rad = kPi / 180.0 * knob.Angle;
    const QPoint at(roundTwips(std::cos(rad) * (knob.Radius - fx) + knob.CenterX - fx),
                    roundTwips(std::sin(rad) * (knob.Radius - fy) + knob.CenterY - fy));

    // For the JPEG knob, angle 234 lies 114 degrees into a travel of 300 (120 to 420), so Value is
    // 80 × 114 / 300 + 20 = 50.4, rounded to 50.
    const int span = (knob.MaxValue - knob.MinValue) * (a - low);
    knob.Value = roundTwips(double(span) / double(high - low) + knob.MinValue);
    return at;
}
