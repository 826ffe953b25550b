// The grid of frames and the place of a picture in its thumbnail.
#include "viewer/ViewerGeometry.h"

#include <QtTest>

using namespace viewergeo;

// Checks the viewer's grid and thumbnail arithmetic against tables; each slot ending in _data
// supplies rows that the slot of the same name fetches and checks one by one.
class TestViewerGeometry : public QObject {
    Q_OBJECT
private slots:
    void grid_data();
    void grid();
    void framePositions();
    void frameUnderPoint_data();
    void frameUnderPoint();
    void placement_data();
    void placement();
};

// The expected values follow a column pitch of 124 from a left margin of 8 and a row pitch of 104
// plus 8. So four columns give a canvas 8 + 4 × 124 = 504 wide, and three rows give 3 × 104 + 8 =
// 320 high. The scroll maximum is canvas height minus pane height, or 0 when the pane is taller.
void TestViewerGeometry::grid_data()
{
    QTest::addColumn<QSize>("pane");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("visible");
    // 520 wide with an 18-pixel scroll bar leaves 502: four columns; nine frames, three rows.
    QTest::newRow("4 columns, 9 frames") << QSize(520, 400) << 9 << 4 << QSize(504, 320) << 0 << false;
    // A canvas 320 high in a pane 200 high leaves 120 to scroll.
    QTest::newRow("scrolls") << QSize(520, 200) << 9 << 4 << QSize(504, 320) << 120 << true;
    // The bar shows when canvas and pane are equally high, even though there is nothing to scroll.
    QTest::newRow("exact fit") << QSize(520, 320) << 9 << 4 << QSize(504, 320) << 0 << true;
    // With no frames the canvas still holds one row: 104 + 8 = 112.
    QTest::newRow("first frame counts when none loaded") << QSize(520, 300) << 0 << 4 << QSize(504, 112) << 0 << false;
    // Eight frames fill two rows exactly, so no third row is added: 2 × 104 + 8 = 216, and 216 −
    // 100 = 116.
    QTest::newRow("full rows") << QSize(520, 100) << 8 << 4 << QSize(504, 216) << 116 << true;
    // The canvas keeps one column, 8 + 124 = 132 wide, even though that is wider than the
    // 100-pixel pane; three frames then stack to 320 high, 20 more than the pane.
    QTest::newRow("too narrow still one column") << QSize(100, 300) << 3 << 1 << QSize(132, 320) << 20 << true;
}

void TestViewerGeometry::grid()
{
    QFETCH(QSize, pane);
    QFETCH(int, frames);
    QFETCH(int, columns);
    QFETCH(QSize, canvas);
    QFETCH(int, maximum);
    QFETCH(bool, visible);
    const GridLayout g = layoutGrid(pane, ScrollBarWidth, frames);
    QCOMPARE(g.columns, columns);
    QCOMPARE(g.canvas, canvas);
    QCOMPARE(g.scrollMaximum, maximum);
    QCOMPARE(g.scrollVisible, visible);
    // A small step is one row pitch and a large step is the pane's height, in every row.
    QCOMPARE(g.smallChange, 104);
    QCOMPARE(g.largeChange, pane.height());
}

// Frame i sits at column i % columns and row i / columns. Index 9 with four columns is column 1,
// row 2, so x = 8 + 124 = 132 and y = 4 + 2 × 104 = 212.
void TestViewerGeometry::framePositions()
{
    QCOMPARE(framePosition(0, 4), QPoint(8, 4));
    QCOMPARE(framePosition(3, 4), QPoint(380, 4));
    QCOMPARE(framePosition(4, 4), QPoint(8, 108));
    QCOMPARE(framePosition(9, 4), QPoint(132, 212));
}

void TestViewerGeometry::frameUnderPoint_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("index");
    QTest::newRow("first frame") << QPoint(10, 10) << 0;
    // One pixel left of the first frame's x of 8 hits no frame.
    QTest::newRow("left margin") << QPoint(7, 10) << -1;
    // Column 1, row 1 with four columns is index 5.
    QTest::newRow("second row") << QPoint(140, 120) << 5;
    // Column 3, row 2 would be index 11, past the ten frames.
    QTest::newRow("past the last frame") << QPoint(380, 220) << -1;
    // x = 504 is the first pixel past the fourth column.
    QTest::newRow("right of the columns") << QPoint(8 + 4 * 124, 10) << -1;
}

void TestViewerGeometry::frameUnderPoint()
{
    QFETCH(QPoint, point);
    QFETCH(int, index);
    // The rows assume four columns and ten frames.
    QCOMPARE(frameAt(point, 4, 10), index);
}

void TestViewerGeometry::placement_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("place");
    // Each 4:3 picture in these rows lands on the same 98 × 74 place, whatever its size.
    QTest::newRow("640x480") << QSize(640, 480) << QRect(1, 1, 98, 74);
    QTest::newRow("320x240") << QSize(320, 240) << QRect(1, 1, 98, 74);
    QTest::newRow("800x600") << QSize(800, 600) << QRect(1, 1, 98, 74);
    QTest::newRow("1024x768") << QSize(1024, 768) << QRect(1, 1, 98, 74);
    QTest::newRow("480x640 portrait") << QSize(480, 640) << QRect(22, 2, 55, 73);
    QTest::newRow("500x500 square") << QSize(500, 500) << QRect(13, 2, 73, 73);
    // A picture that already fits is not enlarged, only centred at (10, 8).
    QTest::newRow("80x60 not scaled") << QSize(80, 60) << QRect(10, 8, 80, 60);
    QTest::newRow("98x73 not scaled") << QSize(98, 73) << QRect(1, 2, 98, 73);
    // One pixel too wide, so it is scaled to 98 wide, and 73 × 98 / 99 = 72.3 gives 72 rows.
    QTest::newRow("99x73") << QSize(99, 73) << QRect(1, 2, 98, 72);
    // Landscape but taller than 98:73: fitted by the height, so no row falls off.
    QTest::newRow("1280x1024 whole") << QSize(1280, 1024) << QRect(4, 2, 91, 73);
    QTest::newRow("1000x990 whole") << QSize(1000, 990) << QRect(13, 2, 74, 73);
    // 720 × 98 / 1280 = 55.1 gives 55 rows, centred at y 11.
    QTest::newRow("1280x720") << QSize(1280, 720) << QRect(1, 11, 98, 55);
    QTest::newRow("720x1280 portrait") << QSize(720, 1280) << QRect(29, 2, 41, 73);
    // The scaled width, 73 / 2000 of a pixel, would round to 0, yet one pixel column is kept.
    QTest::newRow("1x2000 keeps a column") << QSize(1, 2000) << QRect(49, 2, 1, 73);
    QTest::newRow("2000x1 keeps a row") << QSize(2000, 1) << QRect(1, 38, 98, 1);
}

void TestViewerGeometry::placement()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, place);
    QCOMPARE(thumbnailPlacement(picture), place);
    // Whatever the shape: whole inside the canvas, centred, aspect kept to the pixel.
    QVERIFY(QRect(0, 0, ThumbWidth, ThumbHeight).contains(place));
    // right() is left + width − 1, so the two edges sum to ThumbWidth − 1 when the margins are
    // equal. For 640x480 the edges are 1 and 98, summing to 99. One pixel is allowed for odd
    // remainders.
    QVERIFY(std::abs((place.left() + place.right()) - (ThumbWidth - 1)) <= 1);
    const double aspect = double(picture.width()) / picture.height();
    const double shown = double(place.width()) / place.height();
    // Passes when either side is within a pixel of what the other side and the picture's aspect
    // give. For 1280x720, 98 / 1.78 = 55.1 against a height of 55. The 1x2000 row passes on its
    // width, since 73 × 0.0005 is within 1 of 1.
    QVERIFY(std::abs(place.width() - place.height() * aspect) <= 1.0
            || std::abs(place.height() - place.width() / aspect) <= 1.0 || shown == aspect);
}

QTEST_APPLESS_MAIN(TestViewerGeometry)
#include "tst_viewergeometry.moc"
