// Selection sequences on the model alone: clicks, drags, Shift with the arrow keys, and files
// that are gone.
#include "viewer/SelectionModel.h"

#include <QtTest>
#include <set>

namespace {

// Steps: "c5" click, "C5" click with a modifier, "d5" drag onto 5, "D5" drag with a modifier,
// "v"/"^" Down/Up, "V"/"A" Shift+Down/Shift+Up.
struct Rig {
    // The exists and redraw callbacks set in the constructor capture this, so they read gone and
    // append to redrawn of this very Rig.
    SelectionModel model;
    // Indexes the exists callback reports as missing; the callback reads the set at each call, so
    // an insert made after construction takes effect at once.
    std::set<int> gone;
    // Every index the model asked to redraw, in call order, with repeats kept.
    QList<int> redrawn;
    explicit Rig(int n)
    {
        // The callbacks are installed before the counts, so any call the model makes while the
        // counts are set already reaches this Rig.
        model.setExists([this](int i) { return !gone.count(i); });
        model.setRedraw([this](int i) { redrawn << i; });
        // Rig(10) sets a list count of 10 and adds ten file counts; Rig(0) adds none.
        model.setListCount(n);
        for (int i = 0; i < n; ++i)
            model.addFileCount();
    }
    void run(const QStringList &steps)
    {
        // The first character picks the step and the rest is its index; for an arrow step the rest
        // is empty, toInt gives 0 and the index is unused, and an unknown letter does nothing.
        for (const QString &s : steps) {
            const QChar k = s.at(0);
            const int i = s.mid(1).toInt();
            if (k == 'c' || k == 'C')
                model.click(i, k == 'C');
            else if (k == 'd' || k == 'D')
                model.dragTo(i, k == 'D');
            else if (k == 'v' || k == '^')
                model.arrow(k == 'v' ? SelectionModel::Step::Forward : SelectionModel::Step::Back, false);
            else if (k == 'V' || k == 'A')
                model.arrow(k == 'V' ? SelectionModel::Step::Forward : SelectionModel::Step::Back, true);
        }
    }
    // Copies the model's selected indexes into a QList so that QCOMPARE can check them against the
    // ascending lists in the data rows.
    QList<int> selected() const
    {
        QList<int> out;
        for (int i : model.selectedIndexes())
            out << i;
        return out;
    }
};

} // namespace

class TestSelectionModel : public QObject {
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void goneFileCannotBeClicked();
    void redrawsOnlyChangedFrames();
    void shiftStepsNeedFiles();
    void resetKeepsRangeEnd();
};

// Each row gives the steps, then the selection, anchor and cursor expected after them.
void TestSelectionModel::sequences_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("cursor");
    QTest::newRow("plain click") << QStringList{"c3", "c5"} << QList<int>{5} << 5 << 5;
    QTest::newRow("modifier click adds alone") << QStringList{"c2", "C6"} << QList<int>{2, 6} << 6 << 6;
    QTest::newRow("drag 5 to 9") << QStringList{"c5", "d5", "d6", "d7", "d8", "d9"}
                                 << QList<int>{5, 6, 7, 8, 9} << 5 << 5;
    QTest::newRow("drag back to 7") << QStringList{"c5", "d5", "d6", "d7", "d8", "d9", "d8", "d7"}
                                    << QList<int>{5, 6, 7} << 5 << 5;
    QTest::newRow("drag back to the anchor") << QStringList{"c5", "d6", "d7", "d8", "d9", "d8", "d7", "d6", "d5"}
                                             << QList<int>{5} << 5 << 5;
    QTest::newRow("drag past the anchor") << QStringList{"c5", "d6", "d9", "d7", "d6", "d5", "d4", "d3"}
                                          << QList<int>{3, 4, 5} << 5 << 5;
    QTest::newRow("drag skips frames") << QStringList{"c2", "d7"} << QList<int>{2, 3, 4, 5, 6, 7} << 2 << 2;
    QTest::newRow("drag at the anchor with a modifier keeps others") << QStringList{"c1", "C5", "D5"}
                                                                     << QList<int>{1, 5} << 5 << 5;
    // Two Shift+Down from 4 select 4 to 6 and leave the cursor one past them, at 7.
    QTest::newRow("shift down twice") << QStringList{"c4", "V", "V"} << QList<int>{4, 5, 6} << 4 << 7;
    QTest::newRow("then shift up shrinks") << QStringList{"c4", "V", "V", "A"} << QList<int>{4, 5} << 4 << 5;
    QTest::newRow("shrinks to the anchor") << QStringList{"c4", "V", "V", "A", "A"} << QList<int>{4} << 4 << 4;
    // Plain Down moves only the cursor, from 4 to 7; Shift+Down then adds 7 and moves the cursor
    // to 8, leaving 5 and 6 unselected.
    QTest::newRow("cursor moved first") << QStringList{"c4", "v", "v", "v", "V"} << QList<int>{4, 7} << 4 << 8;
    // Going up mirrors going down: the selection covers 2 to 4 and the cursor stops at 1, one
    // before it.
    QTest::newRow("shift up from the anchor") << QStringList{"c4", "A", "A"} << QList<int>{2, 3, 4} << 4 << 1;
    QTest::newRow("up at 0 stays") << QStringList{"c0", "^", "^"} << QList<int>{0} << 0 << 0;
    QTest::newRow("down at the end stays") << QStringList{"c9", "v"} << QList<int>{9} << 9 << 9;
    // At the last index the cursor stays at 9, so a third Shift+Down adds nothing.
    QTest::newRow("shift down at the end") << QStringList{"c8", "V", "V", "V"} << QList<int>{8, 9} << 8 << 9;
}

void TestSelectionModel::sequences()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, selected);
    QFETCH(int, anchor);
    QFETCH(int, cursor);
    Rig rig(10);
    rig.run(steps);
    QCOMPARE(rig.selected(), selected);
    QCOMPARE(rig.model.anchor(), anchor);
    QCOMPARE(rig.model.cursor(), cursor);
}

void TestSelectionModel::goneFileCannotBeClicked()
{
    Rig rig(10);
    rig.run({"c2"});
    rig.gone.insert(6);
    // A click on a gone index returns false and leaves the selection and the anchor as they were.
    QVERIFY(!rig.model.click(6, false));
    QCOMPARE(rig.selected(), QList<int>{2});
    QCOMPARE(rig.model.anchor(), 2);
    // A drag still flags it; the owner draws it with the deleted marker.
    rig.run({"d7"});
    QCOMPARE(rig.selected(), (QList<int>{2, 3, 4, 5, 6, 7}));
}

void TestSelectionModel::redrawsOnlyChangedFrames()
{
    Rig rig(10);
    rig.run({"c3", "C5"});
    rig.redrawn.clear();
    // No index is -1, so every flag is cleared; redrawn was emptied first so that only this call's
    // redraws count, and it is sorted because their order is not checked.
    rig.model.clearSelectionExcept(-1);
    std::sort(rig.redrawn.begin(), rig.redrawn.end());
    QCOMPARE(rig.redrawn, (QList<int>{3, 5}));
    QVERIFY(rig.selected().isEmpty());
}

void TestSelectionModel::shiftStepsNeedFiles()
{
    Rig rig(0);
    rig.run({"V", "A", "v", "^"});
    QVERIFY(rig.selected().isEmpty());
    QCOMPARE(rig.model.cursor(), 0);
}

void TestSelectionModel::resetKeepsRangeEnd()
{
    Rig rig(10);
    rig.run({"c6", "V"});
    // Reset zeroes the flags, the anchor and the cursor, but rangeEnd keeps 7, the cursor left by
    // the Shift+Down from 6.
    rig.model.reset();
    QCOMPARE(rig.model.flagCount(), 0);
    QCOMPARE(rig.model.anchor(), 0);
    QCOMPARE(rig.model.cursor(), 0);
    QCOMPARE(rig.model.rangeEnd(), 7);
}

// Runs without a QApplication, since these tests use the model alone.
QTEST_APPLESS_MAIN(TestSelectionModel)
#include "tst_selectionmodel.moc"
