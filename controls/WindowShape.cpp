/*
 * Turns a skin picture into a window outline and applies it, and puts a window into the topmost
 * band. CreateSkinRegion scans the picture row by row for pixels that differ from the key colour;
 * ApplySkinShape sizes the form, sets the picture as its background and then cuts the form to that
 * region. SetTopmost is separate and reports its result through the flag it is handed.
 */
#include "controls/WindowShape.h"


#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <vector>

QRegion CreateSkinRegion(const QImage &skin)
{
    if (skin.isNull())
        return {};
    // RGB32 lets each scanline be read as QRgb values; the top byte is masked off in every
    // comparison, so only the colour decides.
    const QImage img = skin.convertToFormat(QImage::Format_RGB32);
    const QRgb key = img.pixel(0, 0) & 0xFFFFFF;
    const int W = img.width();
    std::vector<QRect> runs;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        int x = 0;
        while (x < W) {
            while (x < W && (line[x] & 0xFFFFFF) == key)
                ++x;
            const int start = x;
            while (x < W && (line[x] & 0xFFFFFF) != key)
                ++x;
            // A row K K A A K A with key K gives one run at x 2, width 2, and another at x 5,
            // width 1.
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    if (!runs.empty())
        region.setRects(runs.data(), int(runs.size()));
    return region;
}

bool ApplySkinShape(QWidget *form, const QImage &skin)
{
    if (!form || skin.isNull())
        return false;
    form->setFixedSize(skin.size());
    QPalette pal = form->palette();
    pal.setBrush(QPalette::Window, QPixmap::fromImage(skin));
    form->setPalette(pal);
    form->setAutoFillBackground(true);
    const QRegion shape = CreateSkinRegion(skin);
    // An empty mask would mean "no mask" to the window system; a one-colour picture instead
    // gives a window without any visible pixel.
    form->setMask(shape.isEmpty() ? QRegion(-1, -1, 1, 1) : shape);
    return true;
}

bool SetTopmost(QWidget *form, bool &flag)
{
    if (!flag || !form) {
        flag = false;
        return false;
    }
    const bool visible = form->isVisible();
    // Changing window flags hides a shown window in Qt, so a window that was visible is shown and
    // raised again afterwards.
    form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible) {
        form->show();
        form->raise();
    }
    flag = form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    return flag;
}
