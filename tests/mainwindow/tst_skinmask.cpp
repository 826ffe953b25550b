// The round buttons' hit test and the menu items' row.
#include "helpers/MainTestKit.h"
#include "mainwindow/MainSkin.h"
#include "mainwindow/RoundButton.h"
#include "mainwindow/SkinMask.h"

#include <QTest>

// Positions are given in twips at 15 to a pixel, as the rows show: 54 * 15 is pixel 54, and 14
// twips still falls in pixel 0.
class TestSkinMask : public QObject {
    Q_OBJECT
private slots:
    // Colours read from a 109 x 110 circle mask: its centre pixel (54, 55) gives 0, its corners
    // kOutside, and any point off the image, such as pixel 109 across or a negative x, gives
    // 0xFFFFFF.
    void pixelColor_data()
    {
        QTest::addColumn<int>("xTwips");
        QTest::addColumn<int>("yTwips");
        QTest::addColumn<quint32>("colour");
        // A 109 x 110 circle mask: red corners, black middle.
        QTest::newRow("centre") << 54 * 15 << 55 * 15 << quint32(0);
        QTest::newRow("top-left corner") << 0 << 0 << SkinMask::kOutside;
        QTest::newRow("bottom-right corner") << 108 * 15 << 109 * 15 << SkinMask::kOutside;
        QTest::newRow("last twip of a corner pixel") << 14 << 14 << SkinMask::kOutside;
        QTest::newRow("right edge, beyond the mask") << 109 * 15 << 55 * 15 << quint32(0xFFFFFF);
        QTest::newRow("negative") << -1 << 55 * 15 << quint32(0xFFFFFF);
    }
    void pixelColor()
    {
        QFETCH(int, xTwips);
        QFETCH(int, yTwips);
        QFETCH(quint32, colour);
        const QImage mask = SkinMask::circleMask(QSize(109, 110));
        QCOMPARE(SkinMask::PixelColor(mask, xTwips, yTwips), colour);
    }

    // PixelColor packs red in the low byte: the red pixel gives 255 and qRgb(1, 2, 3) gives
    // 0x030201; 15 twips reads pixel 1.
    void maskColoursAreBgr()
    {
        QImage mask(2, 1, QImage::Format_RGB32);
        mask.setPixel(0, 0, qRgb(255, 0, 0));
        mask.setPixel(1, 0, qRgb(1, 2, 3));
        QCOMPARE(SkinMask::PixelColor(mask, 0, 0), quint32(255));
        QCOMPARE(SkinMask::PixelColor(mask, 15, 0), quint32(0x030201));
    }

    // A 10 x 10 file loaded for a 70 x 70 button is replaced by the circle of the requested size:
    // corner kOutside, centre pixel (35, 35) black.
    void wrongSizedMaskFileFallsBackToTheCircle()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mask.png"));
        QImage(10, 10, QImage::Format_RGB32).save(path);
        const QImage mask = SkinMask::loadMask(path, QSize(70, 70));
        QCOMPARE(mask.size(), QSize(70, 70));
        QCOMPARE(SkinMask::PixelColor(mask, 0, 0), SkinMask::kOutside);
        QCOMPARE(SkinMask::PixelColor(mask, 35 * 15, 35 * 15), quint32(0));
    }

    // Moves are given in pixels; on the circle the bright picture shows and the colour under the
    // pointer is written to maskColor.
    void roundButtonPictureFollowsTheMask()
    {
        AppState::resetForTests();
        MainSkin skin;
        quint32 maskColor = 0;
        RoundButton play(skin, QStringLiteral("button_play.jpg"), QStringLiteral("button_play_hell.jpg"),
                         SkinMask::circleMask(QSize(109, 110)), &maskColor);
        play.resize(109, 110);
        play.pointerMoved(54, 55);
        QCOMPARE(play.currentPicture(), QStringLiteral("button_play_hell.jpg"));
        QVERIFY(maskColor != SkinMask::kOutside);
        // In the rectangle but on a red corner: the normal picture, and a click there is refused.
        play.pointerMoved(1, 1);
        QCOMPARE(play.currentPicture(), QStringLiteral("button_play.jpg"));
        QCOMPARE(maskColor, SkinMask::kOutside);
        // Outside the rectangle: the normal picture, the colour stays as last read.
        play.pointerMoved(54, 55);
        play.pointerMoved(200, 55);
        QCOMPARE(play.currentPicture(), QStringLiteral("button_play.jpg"));
        QVERIFY(!app().flags.UiBusy);
    }

    // A frozen button keeps the pressed picture it shows and leaves maskColor at its starting 7.
    void latchedButtonIgnoresMoves()
    {
        MainSkin skin;
        quint32 maskColor = 7;
        RoundButton stop(skin, QStringLiteral("button_stop.jpg"), QStringLiteral("button_stop_hell.jpg"),
                         SkinMask::circleMask(QSize(70, 70)), &maskColor);
        stop.resize(70, 70);
        stop.showPicture(QStringLiteral("button_stop_gedr.jpg"));
        stop.setFrozen(true);
        stop.pointerMoved(35, 35);
        QCOMPARE(stop.currentPicture(), QStringLiteral("button_stop_gedr.jpg"));
        QCOMPARE(maskColor, quint32(7));
    }

    // A click on a red corner pixel, read as 255 as in maskColoursAreBgr, is passed on to
    // btn_play_Click with that value.
    void clickOnRedCornerReachesTheServerAsOutside()
    {
        MainFixture f;
        MainWindow &w = f.loaded();
        auto *play = static_cast<RoundButton *>(w.button(QStringLiteral("btn_play")));
        play->pointerMoved(1, 1);
        QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(f.calls.contains(QStringLiteral("btn_play_Click 255")));
    }

    // Each left is the last left plus that item's width plus 240: 360 + 1620 + 240 = 2220, up to
    // 7800; 0 + 100 + 240 = 340.
    void menuItemsStandInOneRow()
    {
        QCOMPARE(menuItemLefts(360, {1620, 1620, 1620, 1620, 1620}), (QVector<int>{360, 2220, 4080, 5940, 7800}));
        QCOMPARE(menuItemLefts(0, {100, 5}), (QVector<int>{0, 340}));
    }

    // Without skin pictures the pictures are null, yet the window keeps its 655 x 468 size and
    // paints.
    void missingSkinLeavesEmptyPicturesAndTheWindowLoads()
    {
        MainFixture f;
        MainWindow &w = f.loaded();
        QVERIFY(w.skin().picture(QStringLiteral("Camera.jpg")).isNull());
        QCOMPARE(w.size(), QSize(655, 468));
        const QImage shot = w.grab().toImage();
        QVERIFY(!shot.isNull());
        // Five menu items exist, the four copies placed after the first.
        for (int i = 0; i < 5; ++i)
            QVERIFY(w.findChild<SkinButton *>(QStringLiteral("pic_menue(%1)").arg(i)));
        // 7800 twips over 15 is the fifth item's 520 pixels, as in menuItemLefts.
        QCOMPARE(w.findChild<SkinButton *>(QStringLiteral("pic_menue(4)"))->x(), 7800 / 15);
    }
};

QTEST_MAIN(TestSkinMask)
#include "tst_skinmask.moc"
