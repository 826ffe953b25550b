// The effect pass: which entries run, in which order, with which arguments, and what the frame
// looks like afterwards.

#include "effects/EffectFilterTable.h"
#include "effects/ImgxEffects.h"
#include "effects/ImgxFilters.h"
#include "helpers/TestImages.h"

#include <QTest>

namespace {

// Drives EffectFilterTable, which walks a 1-based table of effect rows and applies each enabled
// row to an ImgxImage in place, returning how many rows ran. entry and offTable build tables in
// which row n is effect n, and index 0 of both the table and each parameter list is left as a
// default placeholder. Each test switches on a few rows, then compares the count and the frame
// with direct ImgxFilters or ImgxEffects calls. The checked rules are these: only an enabled value
// of exactly 1 runs a row, rows run in ascending order, and a failing or under-supplied row is
// skipped without stopping later rows. Rows past 14 are ignored.
EffectDef entry(int enabled, const QList<double> &values)
{
    EffectDef def;
    def.enabled = enabled;
    // Index 0 stays a default parameter, so the supplied values land at 1-based positions, while
    // paramCount counts only the supplied ones.
    def.params.resize(1);
    for (double v : values) {
        EffectParam p;
        p.value = v;
        def.params.append(p);
    }
    def.paramCount = int(values.size());
    return def;
}

// All fourteen effects off, with parameters that every row accepts.
EffectTableType offTable(int count = 14)
{
    // One parameter list per row, in order from row 1 to row 14; any row above 14 gets an empty
    // list. Row 5's {50, 1} is the Gaussian blur of 50 that effectsRunInAscendingOrder reproduces.
    const QList<QList<double>> params = {
        {}, {20, 10}, {0x4080C0, 1, 0, 0}, {}, {50, 1}, {50}, {100}, {7, 7, 7},
        {0xFFFFFF}, {50, 50}, {50}, {50}, {75}, {}};
    // Starting at size 1 leaves a default entry at index 0, so table[n] is row n.
    EffectTableType table(1);
    for (int n = 1; n <= count; ++n)
        table.append(entry(0, n <= 14 ? params.at(n - 1) : QList<double>{}));
    return table;
}

ImgxImage frameOf(const QImage &img)
{
    ImgxImage frame;
    frame.setImage(img);
    return frame;
}

// Tests compare a frame with a second picture() call, relying on the fixed content kind and seed
// 77 to make the same pixels each time.
QImage picture(QSize size = QSize(32, 24))
{
    return testimg::make(size, testimg::Content::Smooth, 77);
}

} // namespace

class TestEffectFilterTable : public QObject {
    Q_OBJECT
private slots:
    // Only the value 1 switches a row on; 0, negative values and other non-zero values all leave
    // it off.
    void flagsMustBeExactlyOne_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("runs");
        QTest::newRow("1") << 1 << true;
        QTest::newRow("0") << 0 << false;
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("2") << 2 << false;
    }
    void flagsMustBeExactlyOne()
    {
        QFETCH(int, flag);
        QFETCH(bool, runs);
        EffectTableType table = offTable();
        table[9].enabled = flag;  // negative
        ImgxImage frame = frameOf(picture());
        QCOMPARE(EffectFilterTable(frame, table), runs ? 1 : 0);
        // A row that does not run must leave every pixel as picture() makes it.
        QCOMPARE(testimg::firstDifference(frame.image(), picture()).isEmpty(), !runs);
    }

    // The mode must equal X or Y exactly; lower case, the combination XY and the empty string all
    // make the pass run nothing.
    void modes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("ran");
        QTest::newRow("X") << "X" << 1;
        QTest::newRow("Y") << "Y" << 1;
        QTest::newRow("x") << "x" << 0;
        QTest::newRow("XY") << "XY" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void modes()
    {
        QFETCH(QString, mode);
        QFETCH(int, ran);
        EffectTableType table = offTable();
        table[9].enabled = 1;
        ImgxImage frame = frameOf(picture());
        QCOMPARE(EffectFilterTable(frame, table, mode), ran);
    }

    // Blur then shadow: the shadow is laid around the blurred picture.
    void effectsRunInAscendingOrder()
    {
        EffectTableType table = offTable();
        // Row 5 blurs and row 14 casts a shadow. The expected frame applies the same two effects
        // in that order, so row 14 with its empty parameter list must match DropShadow(10, 10, 0,
        // 63, 1).
        table[5].enabled = 1;
        table[14].enabled = 1;
        ImgxImage frame = frameOf(picture());
        QCOMPARE(EffectFilterTable(frame, table), 2);
        ImgxImage expected = frameOf(picture());
        QVERIFY(ImgxFilters(expected).Blur(50, true).ok());
        QVERIFY(ImgxEffects(expected).DropShadow(10, 10, 0, 63, 1).ok());
        QVERIFY(testimg::firstDifference(frame.image(), expected.image()).isEmpty());
    }

    void failingEffectIsSkipped()
    {
        EffectTableType table = offTable();
        table[6] = entry(1, {0});  // edge detection refuses 0
        table[9].enabled = 1;
        ImgxImage frame = frameOf(picture());
        // The refused row is not counted, yet row 9 after it still runs, so one effect is
        // reported.
        QCOMPARE(EffectFilterTable(frame, table), 1);
        ImgxImage expected = frameOf(picture());
        QVERIFY(ImgxFilters(expected).Negative().ok());
        QVERIFY(testimg::firstDifference(frame.image(), expected.image()).isEmpty());
    }

    void missingParameterSkipsTheRow()
    {
        EffectTableType table = offTable();
        table[2] = entry(1, {20});  // contrast needs two
        table[8] = entry(1, {2, 2});  // mosaic needs three
        ImgxImage frame = frameOf(picture());
        // Neither row runs and the frame is untouched; calling applyEffect for row 8 directly
        // shows that the refusal code is kInvalidParameter.
        QCOMPARE(EffectFilterTable(frame, table), 0);
        QVERIFY(testimg::firstDifference(frame.image(), picture()).isEmpty());
        QCOMPARE(applyEffect(8, frame, table[8]).code, kit::kInvalidParameter);
    }

    void tableSizes()
    {
        EffectTableType shortTable = offTable(9);
        shortTable[9].enabled = 1;
        ImgxImage frame = frameOf(picture());
        QCOMPARE(EffectFilterTable(frame, shortTable), 1);
        // Rows 15 to 17 are enabled but lie beyond the fourteen effects, so nothing runs; an empty
        // table also gives 0.
        EffectTableType longTable = offTable(17);
        for (int n = 15; n <= 17; ++n)
            longTable[n].enabled = 1;
        QCOMPARE(EffectFilterTable(frame, longTable), 0);
        QCOMPARE(EffectFilterTable(frame, EffectTableType()), 0);
    }

    void allOffLeavesTheFrame()
    {
        ImgxImage frame = frameOf(picture());
        QCOMPARE(EffectFilterTable(frame, offTable()), 0);
        QVERIFY(testimg::firstDifference(frame.image(), picture()).isEmpty());
    }

    void sizeChanges_data()
    {
        QTest::addColumn<bool>("mosaic");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<QSize>("size");
        // Worked sizes from 320 x 240: the shadow adds 13 to width and height (333 x 253). A 7 x 7
        // mosaic keeps only whole blocks, 45 x 7 = 315 and 34 x 7 = 238. Mosaic then shadow gives
        // 315 + 13 by 238 + 13.
        QTest::newRow("shadow") << false << true << QSize(333, 253);
        QTest::newRow("mosaic 7") << true << false << QSize(315, 238);
        QTest::newRow("mosaic then shadow") << true << true << QSize(328, 251);
    }
    void sizeChanges()
    {
        QFETCH(bool, mosaic);
        QFETCH(bool, shadow);
        QFETCH(QSize, size);
        EffectTableType table = offTable();
        table[8].enabled = mosaic ? 1 : 0;
        table[14].enabled = shadow ? 1 : 0;
        ImgxImage frame = frameOf(picture(QSize(320, 240)));
        // A white matte set beforehand shows whether the shadow replaced it.
        frame.setMatteColor(qRgb(255, 255, 255));
        EffectFilterTable(frame, table);
        QCOMPARE(frame.image().size(), size);
        QCOMPARE(frame.hasAlpha(), shadow);
        // A JPEG of the frame composites its alpha onto the shadow's colour (black).
        QCOMPARE(frame.matteColor(), shadow ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }

    // Row 10 reads the size just before the call: a red eye in the last pixel is reached.
    void redEyeCoversTheWholeFrame()
    {
        // The 30 x 20 picture gets a strongly red pixel in its last corner, at (29, 19).
        QImage img = picture(QSize(30, 20));
        img.setPixel(29, 19, qRgb(250, 20, 20));
        EffectTableType table = offTable();
        table[10].enabled = 1;
        ImgxImage frame = frameOf(img);
        QCOMPARE(EffectFilterTable(frame, table), 1);
        QCOMPARE(frame.image().pixel(29, 19), qRgb(20, 20, 20));
    }

    // Stored values are whole numbers; a fraction is taken to the nearest, halves to even.
    void parameterValuesRoundHalfToEven()
    {
        EffectTableType table = offTable();
        // 2.5 rounds to 2 and 3.5 rounds to 4. On a 9 x 9 picture that means 4 blocks of 2 across
        // and 2 blocks of 4 down, so 8 x 8 remains.
        table[8] = entry(1, {2.5, 3.5, 7});  // 2 by 4
        ImgxImage frame = frameOf(picture(QSize(9, 9)));
        QCOMPARE(EffectFilterTable(frame, table), 1);
        QCOMPARE(frame.image().size(), QSize(8, 8));
    }
};

QTEST_GUILESS_MAIN(TestEffectFilterTable)
#include "tst_effectfiltertable.moc"
