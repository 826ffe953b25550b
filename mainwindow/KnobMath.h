#pragma once
// The arithmetic of the two rotary knobs: the angle a pointer position gives, the clamp to the
// knob's travel, where the point picture goes and the value an angle stands for. Everything is
// in twips, as the knob boxes were designed; the widget converts pixels at its edge.
//
// Angles are whole degrees: 0 points right, 90 straight down, 180 left, 270 straight up. The
// travel runs clockwise from MaxAngle (lower left, MinValue) over the top to MinAngle (lower
// right, MaxValue); the sector between them at the bottom is dead.

#include <QPoint>
#include <QSize>
#include <optional>

struct KnobState {
    int CenterX = 0;
    int CenterY = 0;
    int Radius = 0;
    int Offset = 0;
    int MinAngle = 0;
    int MaxAngle = 0;
    int MinValue = 0;
    int MaxValue = 0;
    int Angle = 0;
    int Value = 0;
};

namespace Knob {
// Design sizes of the two knob boxes and of the point picture, in twips.
inline constexpr QSize kJpegBoxTwips{1140, 1185};
inline constexpr QSize kUserBoxTwips{1155, 1170};
inline constexpr QSize kPointTwips{135, 135};
// The angles the settings file holds when its value is empty.
inline constexpr int kDefaultJpegAngle = 234;
inline constexpr int kDefaultUserAngle = 177;

// The JPEG quality knob (20 to 100) and the viewer limit knob (1 to 100), set up as the main
// window's load does it; Value stays 0 until PlaceKnob.
KnobState jpegKnob(QSize boxTwips, int angle);
KnobState userKnob(QSize boxTwips, int angle);

// An angle as it lies along the travel: the first quarter counts after a full turn.
int travelAngle(int angle);
} // namespace Knob

// Sets knob.Angle from a pointer position in the knob box, or leaves it when the pointer is at
// the centre or straight above or below it.
void KnobAngleFromPoint(KnobState &knob, int xTwips, int yTwips);

// Brings knob.Angle onto the travel, sets knob.Value and gives the point picture's top-left
// corner in the knob box (twips). A stored angle outside a whole turn is first taken modulo 360,
// so a hand-edited file still gives a value inside the knob's range; an angle in the dead zone
// snaps to the nearer end, and exactly 90 (the middle of the dead zone) to the low end.
QPoint PlaceKnob(KnobState &knob, QSize pointTwips = Knob::kPointTwips);
