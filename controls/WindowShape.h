#pragma once
// Window shapes and the topmost band: a borderless window takes the outline of a skin picture
// (every pixel whose colour differs from the picture's top-left pixel belongs to the window),
// and a window can be kept above all others.

#include <QImage>
#include <QRegion>

class QWidget;

// The exact shape: one run per row for every stretch of pixels that differ from the key
// colour of the top-left pixel. Holes of any width are found.
QRegion CreateSkinRegion(const QImage &skin);

// Sizes the form to the picture, shows the picture as its background and cuts the form to the
// picture's shape. A missing picture leaves the form as it was rather than making it vanish,
// and the answer is false, for the caller to report.
bool ApplySkinShape(QWidget *form, const QImage &skin);

// With flag true, keeps the form above all windows that are not topmost, without moving or
// sizing it; on return the flag tells whether that was arranged. Returns the flag as well.
bool SetTopmost(QWidget *form, bool &flag);
