/*
 * Checks CreateSkinRegion, which turns a picture into a window region keyed on the colour of its
 * top-left pixel. ApplySkinShape and SetTopmost apply that region, the picture's size and the
 * stay-on-top flag to a widget. keyed() builds the pictures in memory, so each expected area
 * follows from a known rectangle.
 */
#include "controls/WindowShape.h"

#include <QTest>
#include <QWidget>

namespace {

QImage keyed(QSize size, QRect inside, const QColor &key = QColor(255, 0, 255))
{
    QImage img(size, QImage::Format_RGB32);
    // The whole picture starts as key and only the inside rectangle gets another colour, so the
    // key is also the top-left pixel whenever inside misses (0, 0).
    img.fill(key);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            img.setPixel(x, y, qRgb(20, 40, 60));
    return img;
}

int area(const QRegion &r)
{
    int a = 0;
    // Sums the region's rectangles, which a QRegion holds without overlap, so the total is its
    // pixel count.
    for (const QRect &rect : r)
        a += rect.width() * rect.height();
    return a;
}

} // namespace

class TestWindowShape : public QObject {
    Q_OBJECT
private slots:
    void smallPictureExactly()
    {
        const QImage img = keyed(QSize(200, 50), QRect(3, 2, 190, 40));
        const QRegion r = CreateSkinRegion(img);
        // 190 × 40 = 7600 pixels, the inside rectangle exactly.
        QCOMPARE(area(r), 190 * 40);
        QCOMPARE(r.boundingRect(), QRect(3, 2, 190, 40));
    }

    void wideRowIsOneRun()
    {
        const QImage img = keyed(QSize(800, 4), QRect(10, 0, 780, 4));
        const QRegion r = CreateSkinRegion(img);
        QCOMPARE(r.rectCount(), 4);  // one run per row
        QCOMPARE(r.boundingRect(), QRect(10, 0, 780, 4));
    }

    void narrowHoleInTheMiddleIsFound()
    {
        QImage img = keyed(QSize(800, 10), QRect(10, 0, 780, 10));
        for (int y = 3; y < 6; ++y)
            for (int x = 400; x < 403; ++x)
                img.setPixel(x, y, qRgb(255, 0, 255));
        const QRegion r = CreateSkinRegion(img);
        QVERIFY(!r.contains(QPoint(401, 4)));
        QVERIFY(r.contains(QPoint(399, 4)));
        QVERIFY(r.contains(QPoint(403, 4)));
        // The 3 × 3 key hole removes 9 pixels: 7800 − 9 = 7791.
        QCOMPARE(area(r), 780 * 10 - 9);
    }

    void keyIsTheTopLeftPixel()
    {
        const QImage img = keyed(QSize(30, 30), QRect(5, 5, 20, 20), QColor(0, 128, 0));
        // Green in the corner is the key here, leaving the 20 × 20 inside, 400 pixels.
        QCOMPARE(area(CreateSkinRegion(img)), 400);
    }

    void oneColourPictureGivesNoShape()
    {
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        QVERIFY(CreateSkinRegion(img).isEmpty());
        QWidget w(nullptr, Qt::FramelessWindowHint);
        ApplySkinShape(&w, img);
        QVERIFY(!w.mask().contains(QPoint(10, 10)));  // invisible rather than unshaped
    }

    void applyGivesSizeAndShape()
    {
        QWidget w(nullptr, Qt::FramelessWindowHint);
        ApplySkinShape(&w, keyed(QSize(156, 60), QRect(4, 0, 148, 60)));
        QCOMPARE(w.size(), QSize(156, 60));
        // The four key columns at the left fall outside the mask.
        QVERIFY(!w.mask().contains(QPoint(1, 30)));
        QVERIFY(w.mask().contains(QPoint(80, 30)));
    }

    void missingPictureLeavesTheWindow()
    {
        QWidget w;
        w.resize(100, 50);
        ApplySkinShape(&w, QImage());
        QCOMPARE(w.size(), QSize(100, 50));
        // A null picture changes neither the size nor the mask.
        QVERIFY(w.mask().isEmpty());
    }

    void topmost()
    {
        QWidget w;
        bool flag = true;
        QVERIFY(SetTopmost(&w, flag));
        QVERIFY(flag);
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        bool none = true;
        // With no widget the call fails and clears the flag it was given.
        QVERIFY(!SetTopmost(nullptr, none));
        QVERIFY(!none);
    }
};

QTEST_MAIN(TestWindowShape)
#include "tst_windowshape.moc"
