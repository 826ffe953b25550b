#pragma once
// Composing a slide and the transitions that bring it onto the screen. The arithmetic is pure:
// where a picture lands on the screen-size canvas, the step of the own transitions and the
// list of their drawing steps; the player draws the steps onto a target.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <vector>

namespace slides {

// The effect list, in its order; the entry number is the index.
QStringList effectNames();
constexpr int EffectCount = 9;
enum Effect {
    NoEffect = 0, Blocks = 1, CenterToLeftRight = 2, CenterToTopBottom = 3, BlendAtLeft = 4,
    Strips = 5, BlendAtRight = 6, BlendAtLeftTop = 7, BlendAtRightTop = 8,
};

// Where a picture is drawn on the canvas (both in pixels). Without stretching it keeps its
// size (a picture larger than the canvas is cut evenly); with stretching it is scaled, up or
// down, to the largest size that fits the canvas less 2 twips, aspect kept. Centred, one twip
// lower. The arithmetic runs
// in twips (15 per pixel), as the slides were always composed.
QRect fitPictureToScreen(QSize picture, QSize canvas, bool stretch);
// The composed slide: the canvas black, the picture drawn where fitPictureToScreen says.
QImage composeSlide(const QImage &picture, QSize canvas, bool stretch);

// Pixels per step of the own transitions: the width / 1000, rounded, at least 1.
int transitionStep(int targetWidth);

// One drawing step of an own transition: the part `source` of the slide goes to `target`
// (same size; shifted for the sliding ones).
struct DrawStep {
    QRect source;
    QPoint target;
};
// The steps of entries 2, 3, 4, 6, 7 and 8; empty for the others.
std::vector<DrawStep> transitionSteps(int effect, QSize size);

} // namespace slides
