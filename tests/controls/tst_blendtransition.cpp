/*
 * Tests the blend transition, which copies a picture onto a target piece by piece. Pieces are
 * either strips laid in a fixed interleaved order or blocks of a grid shuffled by a seeded
 * generator. The geometry helpers blendStripOrder, blendStripPieces and blendBlockPieces are
 * checked on their own. BlendTransition is then run into a PictureBox with an environment whose
 * wait only counts and whose yield does nothing. BlendWait, the pause between pieces, is checked
 * for ending on a stop request and for waiting past its delay, even when that delay is 0.
 */
#include "common/AppState.h"
#include "controls/BlendTransition.h"
#include "controls/PictureBox.h"

#include <QTest>
#include <cmath>
#include <set>

namespace {

// Records each rectangle it is asked to copy and copies nothing, so a test sees which pieces a
// mode produces.
struct RecordingTarget : BlendTarget {
    std::vector<QRect> pieces;
    void copyPiece(const QImage &, const QRect &piece) override { pieces.push_back(piece); }
};

QImage gradientPicture(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    return img;
}

BlendEnv quietEnv(int *waits = nullptr)
{
    BlendEnv env;
    // Counts one call per piece and never sleeps, so a whole transition runs at once and the count
    // equals the number of pieces drawn.
    env.wait = [waits](const QElapsedTimer &, int) { if (waits) ++*waits; };
    env.yield = [] {};
    return env;
}

} // namespace

class TestBlendTransition : public QObject {
    Q_OBJECT
private slots:
    void stripOrder()
    {
        // Even strips run top to bottom, then odd strips run bottom to top. An n of 18 gives 19
        // strips, numbered 0 to 18.
        const std::vector<int> expected{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 17, 15, 13, 11, 9, 7, 5, 3, 1};
        QCOMPARE(blendStripOrder(18), expected);
        // Strip i lies at y = 14 * i across the full width, so strip 18 starts at 252, below the
        // 244-pixel height.
        const auto pieces = blendStripPieces(QSize(324, 244), 18);
        QCOMPARE(pieces.size(), size_t(19));
        QCOMPARE(pieces.front(), QRect(0, 0, 324, 14));
        QCOMPARE(pieces[9], QRect(0, 252, 324, 14));   // strip 18 lies past the bottom edge
        QCOMPARE(pieces[10], QRect(0, 238, 324, 14));  // strip 17, the first odd one
        QCOMPARE(pieces.back(), QRect(0, 14, 324, 14));
    }

    void oddStripCountCoversEveryStrip()
    {
        // An n of 5 means six strips, 0 to 5, and an odd n must still list each one once.
        std::vector<int> order = blendStripOrder(5);
        std::sort(order.begin(), order.end());
        QCOMPARE(order, std::vector<int>({0, 1, 2, 3, 4, 5}));
    }

    void blocksCoverEveryPositionOnce_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QSize>("size");
        QTest::newRow("viewer grid") << 12 << QSize(1024, 768);
        QTest::newRow("uneven size") << 12 << QSize(1000, 701);
        QTest::newRow("one block") << 1 << QSize(40, 30);
    }
    void blocksCoverEveryPositionOnce()
    {
        QFETCH(int, n);
        QFETCH(QSize, size);
        BlendRandom random;
        const auto pieces = blendBlockPieces(size, n, random);
        QCOMPARE(int(pieces.size()), n * n);
        // The block step is the size divided by n, rounded to nearest: 1000 / 12 = 83.33 gives 83,
        // and 701 / 12 = 58.42 gives 58.
        const int bw = int(std::nearbyint(size.width() / double(n)));
        const int bh = int(std::nearbyint(size.height() / double(n)));
        std::set<std::pair<int, int>> cells;
        for (const QRect &r : pieces) {
            // Each block is one pixel larger than its step in each direction, so neighbouring
            // blocks overlap by one pixel.
            QCOMPARE(r.size(), QSize(bw + 1, bh + 1));
            // Positions must sit on the step grid. Collecting their grid cells into a set then
            // proves n * n distinct blocks with no repeats.
            QCOMPARE(r.x() % bw, 0);
            QCOMPARE(r.y() % bh, 0);
            cells.insert({r.x() / bw, r.y() / bh});
        }
        QCOMPARE(int(cells.size()), n * n);
    }

    void fixedGeneratorRepeatsOrder()
    {
        BlendRandom a, b;
        // Default-built generators give the same shuffle on both runs. Seeds 1 and 2 must give
        // different orders.
        QCOMPARE(blendBlockPieces(QSize(120, 120), 12, a), blendBlockPieces(QSize(120, 120), 12, b));
        BlendRandom c(1), d(2);
        QVERIFY(blendBlockPieces(QSize(120, 120), 12, c) != blendBlockPieces(QSize(120, 120), 12, d));
    }

    void transitionEndsWithTargetEqualToSource_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("pieces");
        // Mode 1 draws strips, n + 1 pieces; mode 2 draws an n by n grid, n * n pieces.
        QTest::newRow("strips 18") << 1 << 18 << 19;
        QTest::newRow("strips 38") << 1 << 38 << 39;
        QTest::newRow("blocks 12") << 2 << 12 << 144;
    }
    void transitionEndsWithTargetEqualToSource()
    {
        QFETCH(int, mode);
        QFETCH(int, n);
        QFETCH(int, pieces);
        // 321 x 243 divides evenly by none of 18, 38 and 12, so the last strips and blocks run
        // past the edges.
        const QImage source = gradientPicture(QSize(321, 243));
        PictureBox box;
        box.resize(source.size());
        box.clear();
        int waits = 0;
        // One wait per piece, and after the last piece the box must match the source pixel for
        // pixel.
        BlendTransition(box, source, mode, n, 3, quietEnv(&waits));
        QCOMPARE(waits, pieces);
        QCOMPARE(box.image(), source);
    }

    void otherModesDoNothing()
    {
        RecordingTarget target;
        // Modes 3 and 0 are neither strips nor blocks, and neither copies any piece.
        BlendTransition(target, gradientPicture(QSize(50, 50)), 3, 12, 3, quietEnv());
        BlendTransition(target, gradientPicture(QSize(50, 50)), 0, 12, 3, quietEnv());
        QVERIFY(target.pieces.empty());
    }

    void waitEndsOnStopRequested()
    {
        AppState::resetForTests();
        app().flags.StopRequested = true;
        QElapsedTimer start;
        start.start();
        BlendWait(start, 60'000, [] { return app().flags.StopRequested; });  // would last a minute without the stop
        // Cleared again so the flag set here does not stay in the shared application state.
        app().flags.StopRequested = false;
        QVERIFY(start.elapsed() < 60'000);
    }

    void waitPassesTheDelay()
    {
        AppState::resetForTests();
        QElapsedTimer start;
        start.start();
        BlendWait(start, 0);
        QElapsedTimer now;
        now.start();
        QVERIFY(now.msecsSinceReference() > start.msecsSinceReference());  // even a delay of 0 waits for the tick to move
        BlendWait(start, 4);
        now.start();
        // With a delay of 4, the wait returns only after more than 4 ms have passed since start.
        QVERIFY(now.msecsSinceReference() > start.msecsSinceReference() + 4);
    }
};

QTEST_MAIN(TestBlendTransition)
#include "tst_blendtransition.moc"
