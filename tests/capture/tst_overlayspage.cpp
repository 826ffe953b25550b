// The overlay page's lists and font-style buttons, and the imaging objects' set-up.

#include "capture/ImagingObjects.h"
#include "capture/OverlaysPage.h"

#include <QtTest>

class TestOverlaysPage : public QObject {
    Q_OBJECT
private slots:
    void fontListSelection_data();
    void fontListSelection();
    void fontSizes();
    void systemFontsAreListed();
    void overlayListHoldsPictureTextAndEffects();
    void toggleFontEffect_data();
    void toggleFontEffect();
    void toggleRejectsAnUnknownIndex();
    void initImagesConfiguresAllFour();
};

void TestOverlaysPage::fontListSelection_data()
{
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<int>("index");
    // Arial is chosen even though Liberation Sans also appears later in the list.
    QTest::newRow("Arial") << QStringList{"Courier", "Arial", "Liberation Sans", "Verdana"} << 1;
    // Neither "Arial Black" nor the lower-case "arial" matches, and no twin is present, so the
    // last entry (Verdana, index 2) is chosen.
    QTest::newRow("only the exact name") << QStringList{"Arial Black", "arial", "Verdana"} << 2;
    QTest::newRow("its metric twin") << QStringList{"DejaVu Sans", "Liberation Sans", "Z"} << 1;
    QTest::newRow("neither: the last") << QStringList{"DejaVu Sans", "Noto Serif"} << 1;
    QTest::newRow("no fonts") << QStringList{} << -1;
}

void TestOverlaysPage::fontListSelection()
{
    QFETCH(QStringList, families);
    QFETCH(int, index);
    const FontLists lists = FillFontLists(families);
    // The families come back in the order given, so fontIndex indexes the caller's own list.
    QCOMPARE(lists.cmbfontname, families);
    QCOMPARE(lists.fontIndex, index);
}

void TestOverlaysPage::fontSizes()
{
    const FontLists lists = FillFontLists(QStringList{"Arial"});
    // Sizes run from 6 to 36 in steps of one, which is 31 entries, and the default 12 sits at
    // index 6.
    QCOMPARE(lists.cmbFontSize.size(), 31);
    QCOMPARE(lists.cmbFontSize.first(), QStringLiteral("6"));
    QCOMPARE(lists.cmbFontSize.last(), QStringLiteral("36"));
    QCOMPARE(lists.cmbFontSize.at(lists.sizeIndex), QStringLiteral("12"));
}

void TestOverlaysPage::systemFontsAreListed()
{
    // Without an argument the installed families are read, so this check needs at least one font
    // on the test machine.
    const FontLists lists = FillFontLists();
    QVERIFY(!lists.cmbfontname.isEmpty());
    QVERIFY(lists.fontIndex >= 0 && lists.fontIndex < lists.cmbfontname.size());
}

void TestOverlaysPage::overlayListHoldsPictureTextAndEffects()
{
    // Slot 0 is left unused because effects are numbered from 1, so a table of 15 holds effects 1
    // to 14.
    EffectTableType table(15);
    for (int k = 1; k <= 14; ++k) {
        table[k].caption = QStringLiteral("Effect %1").arg(k);
        table[k].enabled = k == 3 || k == 14 ? 1 : 0;
    }
    table[7].enabled = 2;  // shown ticked, though it only runs at exactly 1
    const OverlayListItems items =
        FillOverlayList(QStringLiteral("Picture"), QStringLiteral("Text"), 1, 0, table);
    // There are two fixed rows plus fourteen effects, and effect k lands at row k + 1.
    QCOMPARE(items.captions.size(), 16);
    QCOMPARE(items.ticked.size(), 16);
    QCOMPARE(items.captions.at(0), QStringLiteral("Picture"));
    QCOMPARE(items.captions.at(1), QStringLiteral("Text"));
    QCOMPARE(items.captions.at(2), QStringLiteral("Effect 1"));
    QCOMPARE(items.captions.at(15), QStringLiteral("Effect 14"));
    // The third and fourth arguments set the picture and text ticks, here 1 and 0.
    QVERIFY(items.ticked.at(0));
    QVERIFY(!items.ticked.at(1));
    QVERIFY(items.ticked.at(3 + 1));
    // Any non-zero enabled value ticks the row, so effect 7 with the value 2 is ticked.
    QVERIFY(items.ticked.at(7 + 1));
    QVERIFY(items.ticked.at(14 + 1));
    QVERIFY(!items.ticked.at(1 + 1));
    QCOMPARE(items.currentIndex, 0);
    // With an empty table, only the picture and text rows remain.
    QCOMPARE(FillOverlayList("P", "T", 0, -1, EffectTableType()).captions.size(), 2);
}

void TestOverlaysPage::toggleFontEffect_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("bold") << 0;
    QTest::newRow("italic") << 1;
    QTest::newRow("underline") << 2;
}

void TestOverlaysPage::toggleFontEffect()
{
    QFETCH(int, index);
    auto styleOn = [index](const QFont &f) {
        return index == 0 ? f.bold() : index == 1 ? f.italic() : f.underline();
    };
    FontEffectButtons buttons;
    QVERIFY(ToggleFontEffect(index, buttons));
    // Switching on stores 16576 in font_effect, marks the entry edited and applies the style to
    // Labelfont, while the other two buttons stay unedited.
    QCOMPARE(buttons.font_effect[index], qint64(16576));
    QCOMPARE(buttons.FontEffectEdit[index], 1);
    QVERIFY(styleOn(buttons.Labelfont));
    for (int other = 0; other < 3; ++other) {
        if (other != index)
            QCOMPARE(buttons.FontEffectEdit[other], 0);
    }
    QVERIFY(ToggleFontEffect(index, buttons));
    // The second toggle switches it off: font_effect goes back to 0xFFFFFF, the edit flag is
    // cleared and the style is removed from the label font.
    QCOMPARE(buttons.font_effect[index], qint64(0xFFFFFF));
    QCOMPARE(buttons.FontEffectEdit[index], 0);
    QVERIFY(!styleOn(buttons.Labelfont));
    // Any colour but white counts as on.
    buttons.font_effect[index] = 12345;
    // Since 12345 is not white, the toggle treats the button as on and switches it off.
    QVERIFY(ToggleFontEffect(index, buttons));
    QCOMPARE(buttons.font_effect[index], qint64(0xFFFFFF));
    QCOMPARE(buttons.FontEffectEdit[index], 0);
}

void TestOverlaysPage::toggleRejectsAnUnknownIndex()
{
    FontEffectButtons buttons;
    // Only indexes 0 to 2 (bold, italic, underline) are accepted; any other index returns false
    // and sets no edit flag.
    QVERIFY(!ToggleFontEffect(3, buttons));
    QVERIFY(!ToggleFontEffect(-1, buttons));
    QCOMPARE(buttons.FontEffectEdit, (std::array<int, 3>{0, 0, 0}));
}

void TestOverlaysPage::initImagesConfiguresAllFour()
{
    ImagingObjects objects;
    InitImages(objects);
    // All four images must come out with identical attributes.
    for (const ImgxImage *image : {&objects.FrameImage, &objects.PreviewImage, &objects.OverlayImage,
                                   &objects.PreviewOverlayImage}) {
        const ImgxAttributes &a = image->attributes();
        QCOMPARE(a.hbitmapType, 1);
        QCOMPARE(a.undoLevels, 0);
        QCOMPARE(a.jpegDct, JpegDctMethod::Float);
        QVERIFY(a.exifFormat);
        QVERIFY(a.exifRetain);
        QCOMPARE(a.renderThickness, 7);
        QCOMPARE(a.drawThickness, 7);
        QCOMPARE(a.drawAntialias, 0);
        QCOMPARE(a.drawColor, qRgb(255, 0, 128));
        QCOMPARE(a.drawOpacity, 127);
    }
    // imagingObjects() hands back the same instance on every call.
    QCOMPARE(&imagingObjects(), &imagingObjects());
}

// QTEST_MAIN creates a GUI application object, which the font lookups above need.
QTEST_MAIN(TestOverlaysPage)
#include "tst_overlayspage.moc"
