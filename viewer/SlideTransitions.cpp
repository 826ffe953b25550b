/*
 * Places a picture on the slide canvas and lists the drawing steps of the transitions drawn here.
 * Placement is worked out in twips, 15 to the pixel, and then rounded back to pixels. composeSlide
 * paints the picture onto a black canvas at that place. transitionSteps returns source rectangles
 * and target points that the player draws one after another.
 */
#include "viewer/SlideTransitions.h"

#include "common/Numbers.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace slides {

namespace {
constexpr int TwipsPerPixel = 15;

int twipsToPixels(double twips)
{
    return int(j9::roundToInt(twips / TwipsPerPixel));
}
} // namespace

QStringList effectNames()
{
    return {QStringLiteral("No Effekt"), QStringLiteral("Blocks"),
            QStringLiteral("Center to Left & Right"), QStringLiteral("Center to Top & Bottom"),
            QStringLiteral("Blend at Left"), QStringLiteral("Strips"),
            QStringLiteral("Blend at Right"), QStringLiteral("Blend at Left Top"),
            QStringLiteral("Blend at Right Top")};
}

// An empty picture or canvas gives an empty rectangle, which composeSlide treats as nothing to
// draw. Stretched example: 800 x 600 on 1024 x 768 is 12000 x 9000 twips on 15360 x 11520. The
// scale is min(15358/12000, 11518/9000), about 1.27978, giving 15357 x 11518 twips at (1, 2), or
// 1024 x 768 at (0, 0) in pixels.
QRect fitPictureToScreen(QSize picture, QSize canvas, bool stretch)
{
    if (picture.isEmpty() || canvas.isEmpty())
        return {};
    const double cw = double(canvas.width()) * TwipsPerPixel;
    const double ch = double(canvas.height()) * TwipsPerPixel;
    const double pw = double(picture.width()) * TwipsPerPixel;
    const double ph = double(picture.height()) * TwipsPerPixel;
    // Stretching fits the whole picture to the screen, aspect kept: the side that reaches the
    // screen's edge first decides, so the free sides get black bars and nothing is cut.
    double scale = 1.0;
    if (stretch)
        scale = std::min((cw - 2) / pw, (ch - 2) / ph);
    const double w = j9::roundHalfEven(pw * scale);
    const double h = j9::roundHalfEven(ph * scale);
    const double x = std::floor((cw - w) / 2);
    const double y = std::floor((ch - h) / 2) + 1;
    return {twipsToPixels(x), twipsToPixels(y), twipsToPixels(w), twipsToPixels(h)};
}

QImage composeSlide(const QImage &picture, QSize canvas, bool stretch)
{
    QImage slide(canvas, QImage::Format_RGB32);
    slide.fill(Qt::black);
    const QRect place = fitPictureToScreen(picture.size(), canvas, stretch);
    if (place.isEmpty())
        return slide;
    QPainter p(&slide);
    // Smoothing is asked for only when the picture is scaled; at its own size it is copied pixel
    // for pixel.
    p.setRenderHint(QPainter::SmoothPixmapTransform, place.size() != picture.size());
    p.drawImage(place, picture);
    return slide;
}

// A 1920-pixel target gives steps of 2 pixels. A 400-pixel target rounds to 0, and the floor of 1
// keeps the loops below moving.
int transitionStep(int targetWidth)
{
    return std::max(1, int(j9::roundToInt(targetWidth / 1000.0)));
}

std::vector<DrawStep> transitionSteps(int effect, QSize size)
{
    const int W = size.width(), H = size.height();
    const int s = transitionStep(W);
    const QRect whole(0, 0, W, H);
    std::vector<DrawStep> steps;
    switch (effect) {
    case CenterToLeftRight:
        // A band b pixels wide, centred, is copied in place and widened by s each step, so the
        // slide opens outward from the middle.
        for (int b = 1; b < W; b += s) {
            const int x = int(j9::roundToInt((W - b) / 2.0));
            steps.push_back({QRect(x, 0, b, H), QPoint(x, 0)});
        }
        break;
    case CenterToTopBottom:
        for (int b = 1; b < H; b += s) {
            const int y = int(j9::roundToInt((H - b) / 2.0));
            steps.push_back({QRect(0, y, W, b), QPoint(0, y)});
        }
        break;
    case BlendAtLeft:
        // The whole slide is drawn shifted right by x, which shrinks from W by s each step, so it
        // slides in from the right edge.
        for (int x = W; x > 0; x -= s)
            steps.push_back({whole, QPoint(x, 0)});
        break;
    case BlendAtRight:
        // Here the shift runs from -W up to and including 0, so the slide comes in from the left
        // and its last step lands exactly in place.
        for (int x = -W; x <= 0; x += s)
            steps.push_back({whole, QPoint(x, 0)});
        break;
    case BlendAtLeftTop:
        // Both coordinates share c, so the slide moves in along the diagonal.
        for (int c = W; c > 0; c -= s)
            steps.push_back({whole, QPoint(c, c)});
        break;
    case BlendAtRightTop:
        for (int c = -W; c <= 0; c += s)
            steps.push_back({whole, QPoint(c, c)});
        break;
    default:
        break;
    }
    return steps;
}

} // namespace slides
