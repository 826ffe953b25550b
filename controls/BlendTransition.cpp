/*
 * Turns a strip or block transition into a list of rectangles and copies the source onto the
 * target one rectangle at a time, yielding and then waiting after each. blendStripOrder gives the
 * strip sequence, blendBlockPieces shuffles grid cells with the injected random source, and
 * BlendWait paces each piece against the tick it started on.
 */
#include "controls/BlendTransition.h"

#include "common/Numbers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <chrono>
#include <thread>

void BlendWait(const QElapsedTimer &pieceStart, int delayMs, const std::function<bool()> &stopRequested)
{
    // The wait reads the system's millisecond tick: it ends at the first tick that lies more
    // than the delay past the tick the piece began on. Between looks it sleeps to that tick, so
    // it neither spins nor oversleeps by a whole millisecond.
    using namespace std::chrono;
    // The end lies one millisecond past start plus delay: a start tick of 1000 with a delay of 20
    // ends at 1021.
    const nanoseconds end = milliseconds(pieceStart.msecsSinceReference() + qint64(delayMs) + 1);
    auto left = [&] { return end - duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()); };
    // An empty stopRequested never stops the wait.
    while (!(stopRequested && stopRequested()) && left() > 0ns) {
        QCoreApplication::processEvents();
        const nanoseconds rest = left();
        if (rest > 0ns)
            std::this_thread::sleep_for(std::min<nanoseconds>(rest, 10ms));
    }
}

BlendRandom BlendRandom::fromClock()
{
    return BlendRandom(std::uint32_t(QDateTime::currentMSecsSinceEpoch()));
}

std::vector<int> blendStripOrder(int n)
{
    std::vector<int> order;
    // Even indices first, then odd ones downward, n + 1 strips in all: n = 4 gives 0,2,4,3,1 and n
    // = 5 gives 0,2,4,5,3,1.
    for (int i = 0; i <= n; i += 2)
        order.push_back(i);
    for (int i = (n % 2 ? n : n - 1); i >= 1; i -= 2)
        order.push_back(i);
    return order;
}

std::vector<QRect> blendStripPieces(QSize source, int n)
{
    std::vector<QRect> pieces;
    if (n <= 0)
        return pieces;
    // Strip height is rounded, so a height of 100 with n = 6 gives 17; strip n catches what lies
    // below the others.
    const int s = int(j9::roundHalfEven(double(source.height()) / n));
    for (int i : blendStripOrder(n))
        pieces.emplace_back(0, s * i, source.width(), s);
    return pieces;
}

std::vector<QRect> blendBlockPieces(QSize source, int n, const std::function<double()> &random)
{
    std::vector<QRect> pieces;
    if (n <= 0)
        return pieces;
    const int count = n * n;
    std::vector<QPoint> cells(count);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            cells[n * r + c] = QPoint(c, r);
    // Only n * 10 random swaps are made, so some cells may stay in place; the min keeps the index
    // below count if the product rounds up.
    for (int k = 0; k < n * 10; ++k) {
        const int a = std::min(count - 1, int(count * random()));
        const int b = std::min(count - 1, int(count * random()));
        std::swap(cells[a], cells[b]);
    }
    const int bw = int(j9::roundHalfEven(double(source.width()) / n));
    const int bh = int(j9::roundHalfEven(double(source.height()) / n));
    for (const QPoint &cell : cells)
        pieces.emplace_back(bw * cell.x(), bh * cell.y(), bw + 1, bh + 1);
    return pieces;
}

void BlendTransition(BlendTarget &target, const QImage &source, int mode, int n, int delayMs,
                     const BlendEnv &env)
{
    std::vector<QRect> pieces;
    if (mode == BlendStrips)
        pieces = blendStripPieces(source.size(), n);
    else if (mode == BlendBlocks)
        pieces = blendBlockPieces(source.size(), n, env.random ? env.random : BlendRandom());
    else
        return;
    for (const QRect &piece : pieces) {
        QElapsedTimer pieceStart;
        pieceStart.start();
        target.copyPiece(source, piece);
        if (env.yield)
            env.yield();
        else
            QCoreApplication::processEvents();
        if (env.wait)
            env.wait(pieceStart, delayMs);
    }
    // The final full copy covers any band that the rounded pieces missed.
    target.copyPiece(source, source.rect());
}
