/*
 * Tests my_button, a picture button, together with the buttonpaint helpers it draws with.
 * ninePieces splits the picture into corners kept at their size and edges and a centre that
 * stretch. floodFillSurface repaints the key colour connected to the start point in the colour set
 * by setNewTransColor. The mask picture decides where the button reacts: pure red counts as
 * outside, and points beyond the mask count as inside. The mouse tests follow drawnLook through
 * Normal, Over, Down and Disabled, and check that a press outside the mask raises MouseDown but no
 * Click.
 */
#include "controls/ButtonPainting.h"
#include "controls/my_button.h"
#include "helpers/MouseSend.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A 71 x 29 dialog-button picture: key-coloured corners and outer line, grey inside, and a
// key-coloured spot in the middle that is not connected to the corner.
QImage dialogPicture(const QColor &inside)
{
    QImage img(71, 29, QImage::Format_RGB32);
    img.fill(inside);
    for (int x = 0; x < 71; ++x) {
        img.setPixel(x, 0, qRgb(255, 0, 255));
        img.setPixel(x, 28, qRgb(255, 0, 255));
    }
    for (int y = 0; y < 29; ++y) {
        img.setPixel(0, y, qRgb(255, 0, 255));
        img.setPixel(70, y, qRgb(255, 0, 255));
    }
    // This spot has the key colour but is surrounded by the inside colour, so a fill started at
    // the corner cannot reach it.
    img.setPixel(35, 14, qRgb(255, 0, 255));
    return img;
}

// Pure red left half (outside), black right half (inside).
QImage halfMask(QSize size)
{
    QImage m(size, QImage::Format_RGB32);
    m.fill(Qt::black);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            m.setPixel(x, y, qRgb(255, 0, 0));
    return m;
}

} // namespace

class TestMyButton : public QObject {
    Q_OBJECT
private slots:
    void ninePieceGeometry_data()
    {
        QTest::addColumn<int>("piece");
        QTest::addColumn<QRect>("dest");
        QTest::addColumn<QRect>("src");
        // A 71 x 29 picture on a 120 x 40 button.
        QTest::newRow("top-left") << 0 << QRect(0, 0, 6, 6) << QRect(0, 0, 6, 6);
        QTest::newRow("top") << 1 << QRect(6, 0, 108, 6) << QRect(6, 0, 59, 6);
        QTest::newRow("top-right") << 2 << QRect(114, 0, 6, 6) << QRect(65, 0, 6, 6);
        QTest::newRow("left") << 3 << QRect(0, 6, 6, 29) << QRect(0, 6, 6, 18);
        QTest::newRow("centre") << 4 << QRect(6, 6, 108, 29) << QRect(6, 6, 59, 18);
        QTest::newRow("right") << 5 << QRect(114, 6, 6, 29) << QRect(65, 6, 6, 18);
        QTest::newRow("bottom-left") << 6 << QRect(0, 35, 5, 5) << QRect(0, 24, 5, 5);
        // The bottom corners are 5 wide rather than the 6 of the top ones, so the bottom middle
        // starts at 5 and spans 61 source pixels.
        QTest::newRow("bottom starts at 5") << 7 << QRect(5, 35, 110, 5) << QRect(5, 24, 61, 5);
        QTest::newRow("bottom-right") << 8 << QRect(115, 35, 5, 5) << QRect(66, 24, 5, 5);
    }
    void ninePieceGeometry()
    {
        QFETCH(int, piece);
        QFETCH(QRect, dest);
        QFETCH(QRect, src);
        const auto pieces = buttonpaint::ninePieces(QSize(120, 40), QSize(71, 29));
        QCOMPARE(pieces[piece].dest, dest);
        QCOMPARE(pieces[piece].src, src);
    }

    void floodFillReachesOnlyConnectedKey()
    {
        QImage img = dialogPicture(Qt::gray);
        // A fill from (0, 0) replaces the magenta key connected to it, including the far corner,
        // with the host colour.
        buttonpaint::floodFillSurface(img, QPoint(0, 0), qRgb(255, 0, 255), qRgb(211, 217, 228));
        QCOMPARE(img.pixelColor(0, 0), QColor(211, 217, 228));
        QCOMPARE(img.pixelColor(70, 28), QColor(211, 217, 228));
        QCOMPARE(img.pixelColor(35, 14), QColor(255, 0, 255));  // not connected: stays
        QCOMPARE(img.pixelColor(10, 10), QColor(Qt::gray));
    }

    void floodFillNeedsTheKeyAtTheStart()
    {
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::white);
        // The start pixel is white, not the key colour, so nothing is filled.
        buttonpaint::floodFillSurface(img, QPoint(0, 0), qRgb(255, 0, 255), qRgb(0, 0, 0));
        QCOMPARE(img.pixelColor(0, 0), QColor(Qt::white));
    }

    void drawingPaintsKeyInHostColourAndStretches()
    {
        my_button b;
        b.setCaption(QString());
        b.setNewTransColor(QColor(211, 217, 228));
        b.setPicture(dialogPicture(QColor(10, 120, 10)));
        // 140 x 40 stretches the 71 x 29 picture, yet the far corner (139, 39) still gets the host
        // colour.
        b.resize(140, 40);
        const QImage shot = b.grab().toImage();
        QCOMPARE(shot.pixelColor(0, 0), QColor(211, 217, 228));
        QCOMPARE(shot.pixelColor(139, 39), QColor(211, 217, 228));
        QCOMPARE(shot.pixelColor(20, 20), QColor(10, 120, 10));
        QCOMPARE(shot.pixelColor(70, 20), QColor(255, 0, 255));  // the unconnected spot, stretched
    }

    void captionHasShadow()
    {
        my_button b;
        b.resize(80, 30);
        b.setPicture(dialogPicture(Qt::white));
        b.setFontColor(QColor(0, 0, 0));
        b.setFontShadowColor(QColor(255, 0, 0));
        b.setCaption(QStringLiteral("OK"));
        b.DrawDown();  // a fresh drawing with the new colours
        const QImage shot = b.grab().toImage();
        bool black = false, red = false;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                // The black text and the red shadow must both appear in the grab.
                black |= shot.pixelColor(x, y) == QColor(0, 0, 0);
                red |= shot.pixelColor(x, y) == QColor(255, 0, 0);
            }
        QVERIFY(black);
        QVERIFY(red);
    }

    void maskDecidesHoverPressAndClick()
    {
        my_button b;
        b.resize(40, 20);
        // The red left half marks outside and the black right half marks inside.
        b.setMaskPicture(halfMask(QSize(40, 20)));
        QSignalSpy click(&b, &my_button::Click);
        QSignalSpy down(&b, &my_button::MouseDown);
        moveTo(&b, QPointF(5, 5));
        // Red under (5, 5) reads as 255, and the button keeps its Normal look there.
        QCOMPARE(b.ReadColor(), quint32(255));
        QCOMPARE(b.drawnLook(), my_button::Look::Normal);
        clickAt(&b, QPointF(5, 5));
        QCOMPARE(down.count(), 1);
        // A click outside the mask still raises MouseDown but not Click, and it leaves the button
        // unpressed.
        QCOMPARE(click.count(), 0);
        QVERIFY(!b.isPressed());
        moveTo(&b, QPointF(30, 5));
        QCOMPARE(b.drawnLook(), my_button::Look::Over);
        clickAt(&b, QPointF(30, 5));
        QCOMPARE(click.count(), 1);
        // A click inside raises Click, and after the release the button is drawn Normal again.
        QCOMPARE(b.drawnLook(), my_button::Look::Normal);
    }

    void beyondTheMaskCountsInside()
    {
        my_button b;
        b.resize(60, 20);
        b.setMaskPicture(halfMask(QSize(40, 20)));
        // (50, 5) lies past the 40-pixel mask on a 60-pixel button. It reads as white, so it
        // counts as inside.
        b.PixelColor(50, 5);
        QCOMPARE(b.ReadColor(), quint32(0xFFFFFF));
    }

    void heldButtonDrawsNothingOnMoves()
    {
        my_button b;
        b.resize(40, 20);
        QSignalSpy move(&b, &my_button::MouseMove);
        pressAt(&b, QPointF(10, 10));
        QCOMPARE(b.drawnLook(), my_button::Look::Down);
        moveTo(&b, QPointF(12, 10), Qt::LeftButton);
        // While the button is held, moves raise no MouseMove and cause no redraw.
        QCOMPARE(move.count(), 0);
        // The release happens away from the button.
        sendMouse(&b, QEvent::MouseButtonRelease, QPointF(100, 100), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(b.drawnLook(), my_button::Look::Down);  // stays until the next drawing
        moveTo(&b, QPointF(100, 100));
        QCOMPARE(b.drawnLook(), my_button::Look::Normal);
    }

    void edgesCountAsInside()
    {
        my_button b;
        b.resize(40, 20);
        // The right and bottom edges, at x = width and y = height, still count as inside; one
        // pixel further does not.
        moveTo(&b, QPointF(40, 20));
        QCOMPARE(b.drawnLook(), my_button::Look::Over);
        moveTo(&b, QPointF(41, 20));
        QCOMPARE(b.drawnLook(), my_button::Look::Normal);
    }

    void disabledDrawsDisabledPicture()
    {
        my_button b;
        b.resize(71, 29);
        b.setCaption(QString());
        b.setDisabledPicture(dialogPicture(QColor(1, 2, 3)));
        b.setEnabled(false);
        QCOMPARE(b.drawnLook(), my_button::Look::Disabled);
        // A disabled button draws from the disabled picture, so (30, 10) shows that picture's
        // inside colour.
        QCOMPARE(b.grab().toImage().pixelColor(30, 10), QColor(1, 2, 3));
        b.setEnabled(true);
        QCOMPARE(b.drawnLook(), my_button::Look::Normal);
    }

    void autoSizeTakesPictureSize()
    {
        my_button b;
        b.setPicture(dialogPicture(Qt::white));
        b.setAutoSize(true);
        // AutoSize takes the picture's size of 71 x 29.
        QCOMPARE(b.size(), QSize(71, 29));
    }

    void tinyButtonDoesNotCrash()
    {
        my_button b;
        b.setPicture(dialogPicture(Qt::white));
        b.resize(4, 3);
        // A button smaller than its corners still paints at its own size.
        QCOMPARE(b.grab().size(), QSize(4, 3));
    }
};

QTEST_MAIN(TestMyButton)
#include "tst_mybutton.moc"
