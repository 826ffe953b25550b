#pragma once
// The arithmetic of the viewer window: the thumbnail grid on the scrolled canvas, the place of a
// thumbnail inside its 100 x 75 canvas, and the window's fixed measures (converted from the
// window's layout in twips at 15 twips per pixel). Pure functions, so the tables in the
// tests pin every case.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace viewergeo {

constexpr int FrameWidth = 124;    // one thumbnail frame
constexpr int FrameHeight = 104;
constexpr int ThumbLeft = 13;      // the thumbnail's place inside its frame
constexpr int ThumbTop = 14;
constexpr int ThumbWidth = 100;
constexpr int ThumbHeight = 75;
constexpr int MarkerWidth = 102;   // the deleted-file marker
constexpr int MarkerHeight = 77;

constexpr int WindowWidth = 548;   // 8220 x 5775 twips
constexpr int WindowHeight = 385;
constexpr int MinWindowWidth = 346;
constexpr int MinWindowHeight = 378;
constexpr int TopFrameHeight = 33;     // 495 twips
constexpr int BottomFrameHeight = 25;  // 375 twips
constexpr int ButtonWidth = 35;        // 525 x 375 twips
constexpr int ButtonHeight = 25;
constexpr int ButtonTop = 4;           // 60 twips
constexpr int ButtonLefts[5] = {6, 44, 82, 120, 158};  // 90, 660, 1230, 1800, 2370 twips
constexpr int TextBoxWidth = 207;      // 3105 x 315 twips
constexpr int TextBoxHeight = 21;
constexpr int TextBoxRightGap = 13;    // 200 twips
constexpr int ScrollBarWidth = 18;

// The grid of frames on the canvas for a pane of the given client size.
struct GridLayout {
    int columns = 1;
    QSize canvas;          // the scrolled canvas holding every frame
    int scrollMaximum = 0; // 0 when the frames fit; then the scroll bar is hidden
    bool scrollVisible = false;
    int smallChange = FrameHeight;  // one row
    int largeChange = 0;            // one pane height
};

// frameCount counts the frames made so far; the first frame always exists, so at least 1 counts.
GridLayout layoutGrid(QSize paneClient, int scrollBarWidth, int frameCount);
// The top-left corner of frame i on the canvas.
QPoint framePosition(int index, int columns);
// The frame under a point of the canvas, or -1 between and beyond the frames.
int frameAt(QPoint canvasPoint, int columns, int frameCount);

// Where a picture of the given size is drawn on the 100 x 75 thumbnail canvas: shrunk (never
// enlarged) so that its longer side takes 98 or 73 pixels, centred, one pixel lower; a picture
// that would then stick out of the canvas is fitted by both sides instead. Always whole inside
// the canvas, aspect kept, at least 1 x 1.
QRect thumbnailPlacement(QSize picture);

} // namespace viewergeo
