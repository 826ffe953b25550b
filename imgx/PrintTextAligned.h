#pragma once
// Notices written onto a picture, anchored at its bottom: the last line nearest the bottom
// edge, the lines before it upwards, each centred or at a fixed left margin. The start screen
// and the driver list use it for their messages on the monitor picture.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

enum class AlignedTextMode {
    Centred = 1,     // each line centred, the block's bottom 38 pixels above the edge
    Margin32 = 2,    // each line at x = 32, the same bottom margin
    Margin10Low = 3, // each line at x = 10, the last line reaching 6 pixels below the edge
};

// Draws text (lines separated by CR LF) in the font and colour given. mode is 1, 2 or 3 as
// above; any other number draws nothing. With trim, blanks are cut from both ends of every
// line first. Lines are one font line height apart, never wrapped; a line is still drawn when
// part of it lies above the top, and the lines above the first one wholly outside are not.
// Returns the number of lines drawn.
int PrintTextAligned(QImage &target, const QString &text, int mode, bool trim, const QFont &font,
                     const QColor &color);
