// The decoration of frames: picture overlay (drawn or as a mask), text overlay, the saved
// values on the live frame and the edited ones on the preview.

#include "capture/Overlays.h"
#include "common/Numbers.h"
#include "imgx/helpers/ImageFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Black is both the frame background and the colour inkBox ignores, so any ink found is overlay
// output.
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kMagenta = qRgb(255, 0, 255);
// A fixed moment for the clock, so %DATE% and %TIME% expand the same way on every run.
const QDateTime kNow(QDate(2024, 3, 7), QTime(14, 5, 9));

// Settings fields such as FontColor, TransColor and AlphaColor hold colours as BGR integers, so
// test colours are converted before they are stored.
qint64 bgr(QRgb c) { return j9::rgbToBgr(qRed(c), qGreen(c), qBlue(c)); }

// The fixed clock and German locale make the date come out as two-digit day, month and year
// separated by dots.
OverlayEnvironment fixedEnvironment()
{
    OverlayEnvironment env;
    env.clock = [] { return kNow; };
    env.locale = QLocale(QLocale::German, QLocale::Germany);
    return env;
}

// A black 80x60 frame and preview, and a 10x8 overlay picture: green with a magenta middle.
void prepare(ImagingObjects &o)
{
    // InitImages runs first, and then all three images are replaced. Calling prepare again
    // therefore resets them, so a second ApplyOverlays in the same test starts from black. The
    // magenta block covers x 3 to 6 and y 2 to 5. Drawn at (20, 10) it lands on (23..26, 12..15),
    // so (24, 13) is magenta and (20, 10) is green.
    InitImages(o);
    o.FrameImage.setImage(fixtures::solid(80, 60, kBlack));
    o.PreviewImage.setImage(fixtures::solid(80, 60, kBlack));
    QImage picture = fixtures::solid(10, 8, qRgb(0, 200, 0));
    for (int y = 2; y < 6; ++y)
        for (int x = 3; x < 7; ++x)
            picture.setPixel(x, y, kMagenta);
    o.OverlayImage.setImage(picture);
}

// Turns the saved picture overlay on at (20, 10), with every other field at its default.
OverlaySettings pictureOn()
{
    OverlaySettings s;
    s.saved.PicOverlayOn = 1;
    s.saved.PicLeft = 20;
    s.saved.PicTop = 10;
    return s;
}

// A mask picture of the frame's size: the left half black, the right half white.
QImage halfMask()
{
    // The mask has the frame's size, so each mask pixel lines up with one frame pixel: (10, 10)
    // lies in the black half and (60, 10) in the white half.
    QImage mask = fixtures::solid(80, 60, kBlack);
    for (int y = 0; y < 60; ++y)
        for (int x = 40; x < 80; ++x)
            mask.setPixel(x, y, qRgb(255, 255, 255));
    return mask;
}

OverlaySettings textOn(const QString &text)
{
    // The text overlay is placed at (4, 6), white, 16 pixels high, opaque and without
    // antialiasing. textDrawnDirectly repeats these values so the two can be compared pixel for
    // pixel.
    OverlaySettings s;
    s.saved.TextOverlayOn = 1;
    s.saved.OverlayText = text;
    s.saved.TextLeft = 4;
    s.saved.TextTop = 6;
    s.saved.FontColor = bgr(qRgb(255, 255, 255));
    s.saved.TextLineHeight = 16;
    s.saved.TextFace = QStringLiteral("Liberation Sans");
    s.saved.TextAlpha = 255;
    s.saved.TextAntialias = 0;
    return s;
}

// What the text stage should give: the expanded text drawn straight onto a black frame.
QImage textDrawnDirectly(const QString &expanded)
{
    ImgxImage reference;
    reference.setImage(fixtures::solid(80, 60, kBlack));
    ImgxTextStyle &style = reference.textStyle();
    style.foreColor = qRgb(255, 255, 255);
    style.heightPx = 16;
    style.face = QStringLiteral("Liberation Sans");
    style.antialias = 0;
    reference.drawText(4, 6, expanded, 255);
    return reference.image();
}

} // namespace

// Each slot builds its own ImagingObjects. ApplyOverlays takes a mode: "X" decorates the live
// frame from the saved values, and "Y" decorates the preview from the edited ones. It returns
// false when any stage fails.
class TestOverlays : public QObject {
    Q_OBJECT
private slots:
    void pictureIsDrawnAtItsPlace();
    void opacity_data();
    void opacity();
    void transparentColour_data();
    void transparentColour();
    void maskModeDrawsNoPicture_data();
    void maskModeDrawsNoPicture();
    void missingOverlayPictureIsAnError();
    void textFieldsAreReplaced_data();
    void textFieldsAreReplaced();
    void textSettingsFollowTheValues();
    void savedValuesStayOffThePreview();
    void previewLoadsThePictureFile();
    void previewWithoutAnyPictureDrawsNothing();
    void previewOpacityIsRounded_data();
    void previewOpacityIsRounded();
    void previewTextSharesTheLabelHeight_data();
    void previewTextSharesTheLabelHeight();
    void unknownModeDoesNothing();
};

// inkBox gives the bounding box of all pixels that differ from black. The 10 x 8 picture lands
// exactly at (20, 10), and the preview is left black.
void TestOverlays::pictureIsDrawnAtItsPlace()
{
    ImagingObjects o;
    prepare(o);
    QVERIFY(ApplyOverlays(QStringLiteral("X"), o, pictureOn(), fixedEnvironment()));
    QCOMPARE(fixtures::inkBox(o.FrameImage.image(), kBlack), QRect(20, 10, 10, 8));
    QCOMPARE(o.FrameImage.image().pixel(24, 13), kMagenta);
    QVERIFY(fixtures::inkBox(o.PreviewImage.image(), kBlack).isEmpty());
    OverlaySettings off = pictureOn();
    off.saved.PicOverlayOn = 2;  // only exactly 1 is on
    prepare(o);
    QVERIFY(ApplyOverlays(QStringLiteral("X"), o, off, fixedEnvironment()));
    QVERIFY(fixtures::inkBox(o.FrameImage.image(), kBlack).isEmpty());
}

void TestOverlays::opacity_data()
{
    QTest::addColumn<int>("opacityOn");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<int>("green");
    QTest::newRow("on, half") << 1 << 127 << 100;  // 200 * 127 / 255, rounded
    QTest::newRow("on, zero") << 1 << 0 << 0;
    QTest::newRow("off ignores the value") << 0 << 0 << 200;
}

// (20, 10) is a green corner of the overlay drawn over black, so its green value is 200 scaled by
// the opacity.
void TestOverlays::opacity()
{
    QFETCH(int, opacityOn);
    QFETCH(int, opacity);
    QFETCH(int, green);
    ImagingObjects o;
    prepare(o);
    OverlaySettings s = pictureOn();
    s.saved.PicOpacityOn = opacityOn;
    s.saved.PicOpacity = opacity;
    QVERIFY(ApplyOverlays(QStringLiteral("X"), o, s, fixedEnvironment()));
    QCOMPARE(o.FrameImage.image().pixel(20, 10), qRgb(0, green, 0));
}

void TestOverlays::transparentColour_data()
{
    QTest::addColumn<int>("transOn");
    QTest::addColumn<qint64>("colour");
    QTest::addColumn<QRgb>("middle");
    QTest::newRow("magenta left out") << 1 << bgr(kMagenta) << kBlack;
    QTest::newRow("switched off") << 0 << bgr(kMagenta) << kMagenta;
    QTest::newRow("another colour") << 1 << bgr(qRgb(0, 0, 255)) << kMagenta;
    // A colour the kit cannot use: drawn again without one, and the error is cleared.
    QTest::newRow("invalid colour, retried") << 1 << qint64(0x1000000) << kMagenta;
    QTest::newRow("negative colour, retried") << 1 << qint64(-7) << kMagenta;
}

// (24, 13) lies in the magenta middle and (20, 10) in the green edge, which is always drawn. When
// magenta is transparent, the black frame shows through the middle. 0x1000000 is one past the
// largest 24-bit value.
void TestOverlays::transparentColour()
{
    QFETCH(int, transOn);
    QFETCH(qint64, colour);
    QFETCH(QRgb, middle);
    ImagingObjects o;
    prepare(o);
    OverlaySettings s = pictureOn();
    s.saved.PicTransOn = transOn;
    s.saved.TransColor = colour;
    QVERIFY(ApplyOverlays(QStringLiteral("X"), o, s, fixedEnvironment()));
    QCOMPARE(o.FrameImage.image().pixel(24, 13), middle);
    QCOMPARE(o.FrameImage.image().pixel(20, 10), qRgb(0, 200, 0));
}

void TestOverlays::maskModeDrawsNoPicture_data()
{
    QTest::addColumn<int>("flatten");
    QTest::addColumn<int>("invert");
    QTest::addColumn<bool>("ok");
    QTest::newRow("alpha only") << 0 << 0 << true;
    QTest::newRow("flattened") << 1 << 0 << true;
    QTest::newRow("inverted") << 0 << 1 << true;
    // After flattening there is no alpha left to invert: that step fails and is skipped.
    QTest::newRow("flattened, then inverted") << 1 << 1 << false;
}

// With the first alpha flag at 1, the overlay acts as a mask for the frame's alpha. Black gives 0
// and white gives 255, swapped when inverted, and no picture pixels are copied. Flattening fills
// the clear parts with AlphaColor, blue here, and drops the alpha channel.
void TestOverlays::maskModeDrawsNoPicture()
{
    QFETCH(int, flatten);
    QFETCH(int, invert);
    QFETCH(bool, ok);
    ImagingObjects o;
    prepare(o);
    o.FrameImage.setImage(fixtures::solid(80, 60, qRgb(200, 100, 50)));
    o.OverlayImage.setImage(halfMask());
    OverlaySettings s = pictureOn();
    s.saved.PicAlphaFlags = {1, 0, flatten, invert};
    s.saved.AlphaColor = bgr(qRgb(0, 0, 255));
    QCOMPARE(ApplyOverlays(QStringLiteral("X"), o, s, fixedEnvironment()), ok);
    const QImage &frame = o.FrameImage.image();
    if (flatten) {
        QVERIFY(!frame.hasAlphaChannel());
        QCOMPARE(frame.pixel(10, 10), qRgb(0, 0, 255));  // clear part shows the alpha colour
        QCOMPARE(frame.pixel(60, 10), qRgb(200, 100, 50));
    } else {
        QVERIFY(frame.hasAlphaChannel());
        QCOMPARE(frame.pixel(10, 10) & 0xFFFFFFu, qRgb(200, 100, 50) & 0xFFFFFFu);  // no picture
        QCOMPARE(qAlpha(frame.pixel(10, 10)), invert ? 255 : 0);
        QCOMPARE(qAlpha(frame.pixel(60, 10)), invert ? 0 : 255);
    }
}

// Without an overlay picture the picture stage fails and fills the error text. With text on as
// well, the call still returns false, but the text stage draws.
void TestOverlays::missingOverlayPictureIsAnError()
{
    ImagingObjects o;
    prepare(o);
    o.OverlayImage = ImgxImage();
    QString error;
    QVERIFY(!ApplyOverlays(QStringLiteral("X"), o, pictureOn(), fixedEnvironment(), &error));
    QVERIFY(!error.isEmpty());
    // The later stage still runs.
    OverlaySettings both = textOn(QStringLiteral("Hi"));
    both.saved.PicOverlayOn = 1;
    prepare(o);
    o.OverlayImage = ImgxImage();
    QVERIFY(!ApplyOverlays(QStringLiteral("X"), o, both, fixedEnvironment()));
    QVERIFY(!fixtures::inkBox(o.FrameImage.image(), kBlack).isEmpty());
}

// Only upper-case %DATE% and %TIME% are replaced. CR LF line breaks pass through unchanged.
void TestOverlays::textFieldsAreReplaced_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expanded");
    QTest::newRow("date and time") << QStringLiteral("%DATE% %TIME%") << QStringLiteral("07.03.24 14:05:09");
    QTest::newRow("lower case stays") << QStringLiteral("%date%") << QStringLiteral("%date%");
    QTest::newRow("two lines") << QStringLiteral("Cam\r\n%TIME%") << QStringLiteral("Cam\r\n14:05:09");
}

void TestOverlays::textFieldsAreReplaced()
{
    QFETCH(QString, text);
    QFETCH(QString, expanded);
    ImagingObjects o;
    prepare(o);
    QVERIFY(ApplyOverlays(QStringLiteral("X"), o, textOn(text), fixedEnvironment()));
    QVERIFY(!fixtures::inkBox(o.FrameImage.image(), kBlack).isEmpty());
    // Matching a direct drawing of the expanded text shows that substitution is the only change
    // the text stage makes.
    QCOMPARE(o.FrameImage.image(), textDrawnDirectly(expanded));
}

void TestOverlays::textSettingsFollowTheValues()
{
    ImagingObjects o;
    prepare(o);
    OverlaySettings s = textOn(QStringLiteral("x"));
    s.saved.FontEffect = {2, 1, 0};  // bold only at exactly 1
    s.saved.FontBackOn = 0;  // a background in its colour; 1 is "Transparent"
    s.saved.FontBackColor = bgr(qRgb(1, 2, 3));
    s.saved.TextAntialias = 3;
    QVERIFY(ApplyOverlays(QStringLiteral("X"), o, s, fixedEnvironment()));
    // style refers to the frame's live text style, so the checks after the second call see it as
    // that call left it. prepare is not called in between, so the second call also draws over the
    // first.
    const ImgxTextStyle &style = o.FrameImage.textStyle();
    QCOMPARE(style.weight, 0);
    QVERIFY(style.italic);
    QVERIFY(!style.underline);
    QCOMPARE(style.backColor.value_or(0), qRgb(1, 2, 3));
    QCOMPARE(style.antialias, 3);
    QCOMPARE(style.face, QStringLiteral("Liberation Sans"));
    s.saved.FontEffect = {1, 0, 5};
    s.saved.FontBackOn = 1;
    // The refused colour makes the call return false. The third effect flag at 5 still counts as
    // underline on.
    s.saved.FontColor = -2;  // refused: the colour before stays, the text is still drawn
    QVERIFY(!ApplyOverlays(QStringLiteral("X"), o, s, fixedEnvironment()));
    QCOMPARE(style.weight, ImgxTextStyle::kWeightBold);
    QVERIFY(style.underline);
    QVERIFY(!style.backColor);
    QCOMPARE(style.foreColor, qRgb(255, 255, 255));
}

// Mode "Y" reads only edited values, so the saved picture and text switched on here change neither
// image.
void TestOverlays::savedValuesStayOffThePreview()
{
    ImagingObjects o;
    prepare(o);
    OverlaySettings s = pictureOn();
    s.saved.TextOverlayOn = 1;
    s.saved.OverlayText = QStringLiteral("saved");
    QVERIFY(ApplyOverlays(QStringLiteral("Y"), o, s, fixedEnvironment()));
    QVERIFY(fixtures::inkBox(o.PreviewImage.image(), kBlack).isEmpty());
    QVERIFY(fixtures::inkBox(o.FrameImage.image(), kBlack).isEmpty());
}

void TestOverlays::previewLoadsThePictureFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Overlay.bmp"));
    ImgxImage red;
    red.setImage(fixtures::solid(6, 4, qRgb(255, 0, 0)));
    QVERIFY(red.exportFile(path, ImgxFileFormat::Bmp));
    ImagingObjects o;
    prepare(o);
    OverlaySettings s;
    // The first tick is the picture overlay and the second is the text overlay. The picture is
    // read from the picoverlay file and placed at PicLeftEdit, PicTopEdit.
    s.edited.ov_check_list = {true, false};
    s.edited.picoverlay = path;
    s.edited.PicLeftEdit = 30;
    s.edited.PicTopEdit = 40;
    QVERIFY(ApplyOverlays(QStringLiteral("Y"), o, s, fixedEnvironment()));
    QCOMPARE(fixtures::inkBox(o.PreviewImage.image(), kBlack), QRect(30, 40, 6, 4));
    QCOMPARE(o.PreviewImage.image().pixel(30, 40), qRgb(255, 0, 0));
    QVERIFY(fixtures::inkBox(o.FrameImage.image(), kBlack).isEmpty());

    // A changed file is read again; a missing one leaves the picture loaded before.
    ImgxImage blue;
    blue.setImage(fixtures::solid(3, 3, qRgb(0, 0, 255)));
    QVERIFY(blue.exportFile(path, ImgxFileFormat::Bmp));
    prepare(o);
    QVERIFY(ApplyOverlays(QStringLiteral("Y"), o, s, fixedEnvironment()));
    QCOMPARE(fixtures::inkBox(o.PreviewImage.image(), kBlack), QRect(30, 40, 3, 3));
    s.edited.picoverlay = dir.filePath(QStringLiteral("gone.bmp"));
    prepare(o);
    // The missing file leaves the blue picture loaded before, and the call still succeeds.
    QVERIFY(ApplyOverlays(QStringLiteral("Y"), o, s, fixedEnvironment()));
    QCOMPARE(o.PreviewImage.image().pixel(31, 41), qRgb(0, 0, 255));
}

void TestOverlays::previewWithoutAnyPictureDrawsNothing()
{
    ImagingObjects o;
    prepare(o);
    OverlaySettings s;
    s.edited.ov_check_list = {true, false};
    s.edited.picoverlay = QStringLiteral("/no/such/Overlay.jpg");
    // No picture has ever loaded and the file is missing, so the call fails and draws nothing.
    QVERIFY(!ApplyOverlays(QStringLiteral("Y"), o, s, fixedEnvironment()));
    QVERIFY(fixtures::inkBox(o.PreviewImage.image(), kBlack).isEmpty());
    s.edited.ov_check_list.clear();  // an empty list counts as unticked
    // With nothing ticked there is nothing to do, and that counts as success.
    QVERIFY(ApplyOverlays(QStringLiteral("Y"), o, s, fixedEnvironment()));
}

void TestOverlays::previewOpacityIsRounded_data()
{
    QTest::addColumn<double>("slider");
    QTest::addColumn<int>("green");
    // Green 200 at the rounded opacity: 200 * a / 255, rounded.
    QTest::newRow("127.5 rounds to 128") << 127.5 << 100;
    QTest::newRow("126.5 rounds to 126") << 126.5 << 99;
    QTest::newRow("beyond a byte") << 300.0 << 200;
}

// The slider is rounded half to even and capped at 255. So 127.5 becomes 128, giving 200 x 128 /
// 255 = 100.4, which rounds to 100. 126.5 becomes 126, giving 98.8, which rounds to 99. 300
// becomes 255, which keeps the full 200.
void TestOverlays::previewOpacityIsRounded()
{
    QFETCH(double, slider);
    QFETCH(int, green);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("o.bmp"));
    ImgxImage picture;
    picture.setImage(fixtures::solid(4, 4, qRgb(0, 200, 0)));
    QVERIFY(picture.exportFile(path, ImgxFileFormat::Bmp));
    ImagingObjects o;
    prepare(o);
    OverlaySettings s;
    s.edited.ov_check_list = {true};
    s.edited.picoverlay = path;
    s.edited.Check_Opacity = 1;
    s.edited.Opaciti_Slider = slider;
    QVERIFY(ApplyOverlays(QStringLiteral("Y"), o, s, fixedEnvironment()));
    QCOMPARE(o.PreviewImage.image().pixel(1, 1), qRgb(0, green, 0));
    QCOMPARE(o.PreviewImage.attributes().drawOpacity, qMin(255, int(j9::roundHalfEven(slider))));
}

void TestOverlays::previewTextSharesTheLabelHeight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("heightPx");
    // A label of 600 twips is 40 pixels at 15 twips a pixel.
    QTest::newRow("one line") << QStringLiteral("%DATE%") << 40;
    QTest::newRow("two lines") << QStringLiteral("Cam\r\n%TIME%") << 20;
    QTest::newRow("three lines, rounded") << QStringLiteral("a\r\nb\r\nc") << 13;
}

// The label height is shared among the CR LF separated lines: 40 / 2 = 20, and 40 / 3 = 13.3,
// which becomes 13. The first effect flag gives bold, and the ink starts at or after (2, 3) on the
// preview only.
void TestOverlays::previewTextSharesTheLabelHeight()
{
    QFETCH(QString, text);
    QFETCH(int, heightPx);
    ImagingObjects o;
    prepare(o);
    OverlaySettings s;
    s.edited.ov_check_list = {false, true};
    s.edited.txtoverlay = text;
    s.edited.LabelfontHeightTwips = 600;
    s.edited.LabelfontName = QStringLiteral("Liberation Serif");
    s.edited.FontColorEdit = bgr(qRgb(255, 255, 0));
    s.edited.FontEffectEdit = {1, 0, 0};
    s.edited.TextLeftEdit = 2;
    s.edited.TextTopEdit = 3;
    QVERIFY(ApplyOverlays(QStringLiteral("Y"), o, s, fixedEnvironment()));
    const ImgxTextStyle &style = o.PreviewImage.textStyle();
    QCOMPARE(style.heightPx, heightPx);
    QCOMPARE(style.face, QStringLiteral("Liberation Serif"));
    QCOMPARE(style.weight, ImgxTextStyle::kWeightBold);
    QCOMPARE(style.foreColor, qRgb(255, 255, 0));
    const QRect ink = fixtures::inkBox(o.PreviewImage.image(), kBlack);
    QVERIFY(!ink.isEmpty());
    QVERIFY(ink.top() >= 3 && ink.left() >= 2);
    QVERIFY(fixtures::inkBox(o.FrameImage.image(), kBlack).isEmpty());
}

// The mode is case sensitive: a lower-case "x" and an empty mode both return false and draw
// nothing.
void TestOverlays::unknownModeDoesNothing()
{
    ImagingObjects o;
    prepare(o);
    OverlaySettings s = pictureOn();
    QVERIFY(!ApplyOverlays(QStringLiteral("x"), o, s, fixedEnvironment()));
    QVERIFY(!ApplyOverlays(QString(), o, s, fixedEnvironment()));
    QVERIFY(fixtures::inkBox(o.FrameImage.image(), kBlack).isEmpty());
}

// QTEST_MAIN sets up a GUI application object, which font-based text drawing needs.
QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
