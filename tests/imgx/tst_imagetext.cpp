// Text drawn on a picture in the kit's terms: line height in pixels, colours, opacity.

#include "imgx/ImgxImage.h"
#include "imgx/helpers/ImageFixtures.h"

#include <QFontMetrics>
#include <QtTest>

namespace {

const QRgb kBlack = qRgb(0, 0, 0);

// Hard-edged white text, 20 pixels a line, on black; antialias 0 keeps the glyphs to the one text
// colour, so the ink boxes and colour counts below are predictable.
ImgxImage blackFrame(int width = 200, int height = 120)
{
    ImgxImage image;
    image.setImage(fixtures::solid(width, height, kBlack));
    ImgxTextStyle &s = image.textStyle();
    // A named face, so the measures do not depend on the system's default font.
    s.face = QStringLiteral("Liberation Sans");
    s.foreColor = qRgb(255, 255, 255);
    s.heightPx = 20;
    s.antialias = 0;
    return image;
}

} // namespace

class TestImageText : public QObject {
    Q_OBJECT
private slots:
    void lineHeightFollowsThePixelHeight_data();
    void lineHeightFollowsThePixelHeight();
    void textLiesBelowAndRightOfItsCorner();
    void linesAreOneLineHeightApart();
    void backgroundColourFillsTheLine();
    void opacityAndAntialias();
    void boldIsWider();
    void textOnAPictureWithAlphaMakesItOpaque();
    void badHeightIsAnError();
    void splitsLines_data();
    void splitsLines();
};

void TestImageText::lineHeightFollowsThePixelHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("12") << 12;
    QTest::newRow("20") << 20;
    QTest::newRow("48") << 48;
}

void TestImageText::lineHeightFollowsThePixelHeight()
{
    QFETCH(int, height);
    ImgxTextStyle style;
    style.face = QStringLiteral("Liberation Sans");
    style.heightPx = height;
    // fontForStyle turns the pixel height into a font whose full line height, as Qt measures it,
    // is within 1 pixel of the request.
    const int measured = QFontMetrics(imgx::fontForStyle(style)).height();
    QVERIFY2(std::abs(measured - height) <= 1, qPrintable(QString::number(measured)));
}

void TestImageText::textLiesBelowAndRightOfItsCorner()
{
    ImgxImage image = blackFrame();
    QVERIFY(image.drawText(30, 40, QStringLiteral("Hello"), 255));
    const QRect box = fixtures::inkBox(image.image(), kBlack);
    QVERIFY(!box.isEmpty());
    // The first glyph's left bearing may put the ink up to 3 pixels right of the corner.
    QVERIFY2(box.left() >= 30 && box.left() <= 33, qPrintable(QString::number(box.left())));
    // (x,y) is the top-left of the line, not a baseline: all ink lies in the 20 rows below it.
    QVERIFY(box.top() >= 40);
    QVERIFY(box.bottom() < 40 + 20);
}

void TestImageText::linesAreOneLineHeightApart()
{
    ImgxImage one = blackFrame();
    QVERIFY(one.drawText(10, 10, QStringLiteral("HH"), 255));
    ImgxImage two = blackFrame();
    QVERIFY(two.drawText(10, 10, QStringLiteral("HH\r\nHH"), 255));
    const QRect a = fixtures::inkBox(one.image(), kBlack);
    const QRect b = fixtures::inkBox(two.image(), kBlack);
    // The second line starts one line height, 20 pixels, below the first, and the top does not
    // move.
    QCOMPARE(b.top(), a.top());
    QCOMPARE(b.bottom(), a.bottom() + 20);
    ImgxImage lf = blackFrame();
    QVERIFY(lf.drawText(10, 10, QStringLiteral("HH\nHH"), 255));
    // LF alone breaks the line exactly as CR LF does, to the pixel.
    QCOMPARE(lf.image(), two.image());
}

void TestImageText::backgroundColourFillsTheLine()
{
    ImgxImage image = blackFrame();
    image.textStyle().backColor = qRgb(0, 0, 255);
    QVERIFY(image.drawText(50, 30, QStringLiteral("ab"), 255));
    // The fill covers the whole line from its top-left: rows 30 to 49, that is 30 + 20 - 1,
    // starting at column 50.
    QCOMPARE(image.image().pixel(50, 30), qRgb(0, 0, 255));
    QCOMPARE(image.image().pixel(50, 49), qRgb(0, 0, 255));
    QCOMPARE(image.image().pixel(50, 50), kBlack);
    QCOMPARE(image.image().pixel(49, 30), kBlack);
}

void TestImageText::opacityAndAntialias()
{
    ImgxImage hidden = blackFrame();
    QVERIFY(hidden.drawText(10, 10, QStringLiteral("Text"), 0));
    // Opacity 0 leaves no ink at all.
    QVERIFY(fixtures::inkBox(hidden.image(), kBlack).isEmpty());

    ImgxImage hard = blackFrame();
    QVERIFY(hard.drawText(10, 10, QStringLiteral("Text"), 255));
    QCOMPARE(hard.colours(), 2);  // hard-edged glyphs: only the text colour on black

    ImgxImage half = blackFrame();
    QVERIFY(half.drawText(10, 10, QStringLiteral("Text"), 128));
    // Half opacity without antialias still gives a single ink colour.
    QCOMPARE(half.colours(), 2);
    const QRect box = fixtures::inkBox(half.image(), kBlack);
    QRgb ink = kBlack;
    // Scans the ink box for the first pixel that is not black.
    for (int y = box.top(); y <= box.bottom() && ink == kBlack; ++y)
        for (int x = box.left(); x <= box.right() && ink == kBlack; ++x)
            ink = half.image().pixel(x, y);
    // White at 128 of 255 over black comes to about 128 per channel.
    QVERIFY(fixtures::near(ink, qRgb(128, 128, 128), 1));

    ImgxImage smooth = blackFrame();
    smooth.textStyle().antialias = 4;
    QVERIFY(smooth.drawText(10, 10, QStringLiteral("Text"), 255));
    // Antialiased edges blend text and background into further shades.
    QVERIFY(smooth.colours() > 2);
}

void TestImageText::boldIsWider()
{
    ImgxImage normal = blackFrame();
    QVERIFY(normal.drawText(5, 5, QStringLiteral("Webcam server"), 255));
    ImgxImage bold = blackFrame();
    bold.textStyle().weight = ImgxTextStyle::kWeightBold;
    QVERIFY(bold.drawText(5, 5, QStringLiteral("Webcam server"), 255));
    QVERIFY(fixtures::inkBox(bold.image(), kBlack).width()
            > fixtures::inkBox(normal.image(), kBlack).width());
}

void TestImageText::textOnAPictureWithAlphaMakesItOpaque()
{
    ImgxImage image = blackFrame(60, 30);
    // The picture is replaced, while the text style set by blackFrame stays with the object.
    image.setImage(fixtures::solid(60, 30, qRgba(0, 0, 0, 0), QImage::Format_ARGB32));
    QVERIFY(image.drawText(2, 2, QStringLiteral("I"), 255));
    QVERIFY(image.hasAlpha());
    const QRect box = fixtures::inkBox(image.image(), qRgba(0, 0, 0, 0));
    QVERIFY(!box.isEmpty());
    // The glyph's middle is drawn fully opaque over the transparent picture, while the picture
    // keeps its alpha channel.
    QCOMPARE(qAlpha(image.image().pixel(box.center())), 255);
}

void TestImageText::badHeightIsAnError()
{
    ImgxImage image = blackFrame();
    // A zero pixel height is refused, as is an object with no picture.
    image.textStyle().heightPx = 0;
    QVERIFY(!image.drawText(0, 0, QStringLiteral("x"), 255));
    ImgxImage empty;
    QVERIFY(!empty.drawText(0, 0, QStringLiteral("x"), 255));
}

void TestImageText::splitsLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one line") << QStringLiteral("abc") << QStringList{QStringLiteral("abc")};
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("LF") << QStringLiteral("a\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // A trailing break yields an empty last line.
    QTest::newRow("trailing break") << QStringLiteral("a\r\n") << QStringList{QStringLiteral("a"), QString()};
}

void TestImageText::splitsLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(imgx::splitTextLines(text), lines);
}

// QTEST_MAIN creates the GUI application object the font machinery needs.
QTEST_MAIN(TestImageText)
#include "tst_imagetext.moc"
