// Picture overlay, alpha from a mask, flattening and alpha replacement.

#include "imgx/ImgxImage.h"
#include "imgx/helpers/ImageFixtures.h"

#include <QtTest>

namespace {

ImgxImage objectOf(const QImage &picture)
{
    // Wraps a QImage in a fresh object, so each test starts from default attributes.
    ImgxImage image;
    image.setImage(picture);
    return image;
}

} // namespace

class TestImageCompose : public QObject {
    Q_OBJECT
private slots:
    void drawsWithOpacity_data();
    void drawsWithOpacity();
    void transparentColourIsLeftOut_data();
    void transparentColourIsLeftOut();
    void drawIsClippedToTheFrame();
    void drawOntoAPictureWithAlpha();
    void drawUsesTheTopPicturesAlpha();
    void drawWithoutPicturesFails();
    void alphaFromMask_data();
    void alphaFromMask();
    void maskKeepsTheMoreTransparentValue();
    void flattenStampsOntoTheColour();
    void replaceAlphaUsesTheTable();
    void replaceAlphaNeedsAlpha();
};

void TestImageCompose::drawsWithOpacity_data()
{
    QTest::addColumn<int>("opacity");
    QTest::addColumn<QRgb>("expected");
    // White over black: the result is the opacity itself.
    QTest::newRow("opaque") << 255 << qRgb(255, 255, 255);
    // 127 of 255 white over black: 255 * 127 / 255 = 127 per channel.
    QTest::newRow("half") << 127 << qRgb(127, 127, 127);
    QTest::newRow("invisible") << 0 << qRgb(0, 0, 0);
    // Values above 255 are held to fully opaque.
    QTest::newRow("beyond the range is opaque") << 400 << qRgb(255, 255, 255);
}

void TestImageCompose::drawsWithOpacity()
{
    QFETCH(int, opacity);
    QFETCH(QRgb, expected);
    ImgxImage frame = objectOf(fixtures::solid(20, 10, qRgb(0, 0, 0)));
    const ImgxImage top = objectOf(fixtures::solid(4, 3, qRgb(255, 255, 255)));
    frame.attributes().drawOpacity = opacity;
    // std::nullopt: no transparent colour.
    QVERIFY(frame.drawImage(top, 5, 2, std::nullopt));
    // The 4x3 picture at (5,2) covers columns 5 to 8 and rows 2 to 4; its corners take the colour,
    // while (9,2) and (5,5), just right of and below it, stay black.
    QCOMPARE(frame.image().pixel(5, 2), expected);
    QCOMPARE(frame.image().pixel(8, 4), expected);
    QCOMPARE(frame.image().pixel(9, 2), qRgb(0, 0, 0));
    QCOMPARE(frame.image().pixel(5, 5), qRgb(0, 0, 0));
}

void TestImageCompose::transparentColourIsLeftOut_data()
{
    QTest::addColumn<QRgb>("key");
    QTest::addColumn<bool>("leftOut");
    QTest::newRow("exact") << qRgb(255, 0, 255) << true;
    // Each channel within 1 of the key counts as the key.
    QTest::newRow("within tolerance 1") << qRgb(254, 1, 254) << true;
    // Red is 2 away from the key, beyond a tolerance of 1.
    QTest::newRow("beyond tolerance") << qRgb(253, 0, 255) << false;
}

void TestImageCompose::transparentColourIsLeftOut()
{
    QFETCH(QRgb, key);
    QFETCH(bool, leftOut);
    QImage top = fixtures::solid(3, 1, qRgb(10, 200, 10));
    top.setPixel(1, 0, qRgb(255, 0, 255));
    ImgxImage frame = objectOf(fixtures::solid(3, 1, qRgb(0, 0, 0)));
    // The last argument is the tolerance; no opacity is set, so the default draws other pixels at
    // full strength, as pixel 0 shows.
    QVERIFY(frame.drawImage(objectOf(top), 0, 0, key, 1));
    QCOMPARE(frame.image().pixel(0, 0), qRgb(10, 200, 10));
    QCOMPARE(frame.image().pixel(1, 0), leftOut ? qRgb(0, 0, 0) : qRgb(255, 0, 255));
}

void TestImageCompose::drawIsClippedToTheFrame()
{
    ImgxImage frame = objectOf(fixtures::solid(10, 10, qRgb(0, 0, 0)));
    const ImgxImage top = objectOf(fixtures::quadrants(6, 6));
    // At (-3,7) on a 10x10 frame only the top picture's columns 3 to 5 and rows 0 to 2 fall
    // inside, landing at frame columns 0 to 2 and rows 7 to 9.
    QVERIFY(frame.drawImage(top, -3, 7, std::nullopt));
    QCOMPARE(fixtures::inkBox(frame.image(), qRgb(0, 0, 0)), QRect(0, 7, 3, 3));
    // Frame (0,7) takes the top picture's (3,0), from its top-right quadrant.
    QCOMPARE(frame.image().pixel(0, 7), top.image().pixel(3, 0));
    QVERIFY(frame.drawImage(top, 50, 50, std::nullopt));  // wholly outside: nothing, no error
}

void TestImageCompose::drawOntoAPictureWithAlpha()
{
    ImgxImage frame = objectOf(fixtures::solid(2, 1, qRgba(0, 0, 0, 0), QImage::Format_ARGB32));
    frame.attributes().drawOpacity = 255;
    QVERIFY(frame.drawImage(objectOf(fixtures::solid(1, 1, qRgb(90, 80, 70))), 0, 0, std::nullopt));
    // The drawn pixel becomes opaque while the undrawn one keeps its alpha of 0.
    QCOMPARE(frame.image().pixel(0, 0), qRgba(90, 80, 70, 255));
    QCOMPARE(qAlpha(frame.image().pixel(1, 0)), 0);
    QVERIFY(frame.hasAlpha());
}

void TestImageCompose::drawUsesTheTopPicturesAlpha()
{
    ImgxImage frame = objectOf(fixtures::solid(1, 1, qRgb(0, 0, 0)));
    const ImgxImage top = objectOf(fixtures::solid(1, 1, qRgba(255, 255, 255, 128), QImage::Format_ARGB32));
    frame.attributes().drawOpacity = 255;
    QVERIFY(frame.drawImage(top, 0, 0, std::nullopt));
    // A top alpha of 128 blends white over black to about half, 255 * 128 / 255 = 128, and the
    // frame gains no alpha channel of its own.
    QCOMPARE(frame.image().pixel(0, 0), qRgb(128, 128, 128));
    QVERIFY(!frame.hasAlpha());
}

void TestImageCompose::drawWithoutPicturesFails()
{
    ImgxImage frame = objectOf(fixtures::solid(4, 4, qRgb(0, 0, 0)));
    // A default-constructed object has no picture, whether used as top or as frame.
    QVERIFY(!frame.drawImage(ImgxImage(), 0, 0, std::nullopt));
    ImgxImage empty;
    QVERIFY(!empty.drawImage(frame, 0, 0, std::nullopt));
}

void TestImageCompose::alphaFromMask_data()
{
    QTest::addColumn<bool>("sizeToFit");
    QTest::addColumn<int>("alphaTopLeft");
    QTest::addColumn<int>("alphaBottomRight");
    // The mask is 4x4: left half black, right half white; the frame is 8x8.
    QTest::newRow("at the corner") << false << 0 << 255;  // outside the mask alpha stays
    // Stretched to 8x8, mask columns 0 to 1 cover frame columns 0 to 3 and mask columns 2 to 3
    // cover 4 to 7.
    QTest::newRow("sized to fit") << true << 0 << 255;
}

void TestImageCompose::alphaFromMask()
{
    QFETCH(bool, sizeToFit);
    QFETCH(int, alphaTopLeft);
    QFETCH(int, alphaBottomRight);
    QImage mask = fixtures::solid(4, 4, qRgb(0, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            mask.setPixel(x, y, qRgb(255, 255, 255));
    ImgxImage frame = objectOf(fixtures::solid(8, 8, qRgb(10, 20, 30)));
    // The frame is RGB32 without alpha; taking a mask gives it an alpha channel.
    QVERIFY(frame.setAlphaFromMask(objectOf(mask), sizeToFit));
    QVERIFY(frame.hasAlpha());
    QCOMPARE(frame.imageType(), ImgxImageType::Rgba32);
    QCOMPARE(qAlpha(frame.image().pixel(0, 0)), alphaTopLeft);
    QCOMPARE(qAlpha(frame.image().pixel(7, 7)), alphaBottomRight);
    // (6,1) lies outside the unstretched mask and in the white half of the stretched one: 255
    // either way.
    QCOMPARE(qAlpha(frame.image().pixel(6, 1)), 255);
    // Column 2 is white in the mask itself and black once the mask is stretched.
    QCOMPARE(qAlpha(frame.image().pixel(2, 3)), sizeToFit ? 0 : 255);
    // Only alpha changes; the colour is compared with the alpha byte masked off.
    QCOMPARE(frame.image().pixel(0, 0) & 0xFFFFFFu, qRgb(10, 20, 30) & 0xFFFFFFu);
}

void TestImageCompose::maskKeepsTheMoreTransparentValue()
{
    ImgxImage frame = objectOf(fixtures::solid(2, 1, qRgba(1, 1, 1, 100), QImage::Format_ARGB32));
    QImage mask(2, 1, QImage::Format_RGB32);
    mask.setPixel(0, 0, qRgb(50, 50, 50));
    mask.setPixel(1, 0, qRgb(200, 200, 200));
    QVERIFY(frame.setAlphaFromMask(objectOf(mask), false));
    // The lower of the frame's alpha and the mask's value wins: 50 is below 100 and is taken, 200
    // is not.
    QCOMPARE(qAlpha(frame.image().pixel(0, 0)), 50);
    QCOMPARE(qAlpha(frame.image().pixel(1, 0)), 100);
    // An empty mask is refused.
    QVERIFY(!frame.setAlphaFromMask(ImgxImage(), false));
}

void TestImageCompose::flattenStampsOntoTheColour()
{
    QImage argb(3, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(200, 0, 0, 255));
    argb.setPixel(1, 0, qRgba(200, 0, 0, 0));
    // 51 is one fifth of 255.
    argb.setPixel(2, 0, qRgba(200, 0, 0, 51));
    ImgxImage frame = objectOf(argb);
    // Each pixel is blended over the colour by its alpha, and the result has no alpha.
    QVERIFY(frame.flattenAlpha(qRgb(0, 0, 100)));
    QVERIFY(!frame.hasAlpha());
    QCOMPARE(frame.image().format(), QImage::Format_RGB32);
    QCOMPARE(frame.image().pixel(0, 0), qRgb(200, 0, 0));
    QCOMPARE(frame.image().pixel(1, 0), qRgb(0, 0, 100));
    // Alpha 51/255 = 0.2: red 200 * 0.2 = 40, blue 100 * 0.8 = 80.
    QCOMPARE(frame.image().pixel(2, 0), qRgb(40, 0, 80));
    QVERIFY(frame.flattenAlpha(qRgb(0, 0, 0)));  // no alpha: nothing to do
    // The black argument changed nothing: the formerly transparent pixel keeps the first flatten's
    // blue.
    QCOMPARE(frame.image().pixel(1, 0), qRgb(0, 0, 100));
}

void TestImageCompose::replaceAlphaUsesTheTable()
{
    QImage argb(2, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(1, 2, 3, 0));
    argb.setPixel(1, 0, qRgba(1, 2, 3, 200));
    ImgxImage frame = objectOf(argb);
    // The inverted ramp maps each alpha a to 255 - a.
    const imgx::AlphaTable ramp = imgx::invertedAlphaRamp();
    QCOMPARE(int(ramp[0]), 255);
    QCOMPARE(int(ramp[255]), 0);
    QVERIFY(frame.replaceAlpha(ramp));
    QCOMPARE(frame.image().pixel(0, 0), qRgba(1, 2, 3, 255));
    // 200 becomes 55 while the colour bytes stay.
    QCOMPARE(frame.image().pixel(1, 0), qRgba(1, 2, 3, 55));
}

void TestImageCompose::replaceAlphaNeedsAlpha()
{
    ImgxImage frame = objectOf(fixtures::solid(2, 2, qRgb(1, 2, 3)));
    // Refused on a picture without alpha, and the pixels stay as they were.
    QVERIFY(!frame.replaceAlpha(imgx::invertedAlphaRamp()));
    QCOMPARE(frame.image().pixel(0, 0), qRgb(1, 2, 3));
}

QTEST_GUILESS_MAIN(TestImageCompose)
#include "tst_imagecompose.moc"
