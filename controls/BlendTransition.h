#pragma once
// The picture transitions of both programs: the source picture is copied onto the target piece
// by piece, in horizontal strips (even strips top-down, then odd strips bottom-up) or in an
// n x n grid of blocks in random order, with a short wait after each piece. The caller passes
// the source, the wait and the random generator: the server seeds its generator from the
// clock, the viewer uses the fixed sequence, and tests pass their own.

#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

class BlendTarget {
public:
    virtual ~BlendTarget() = default;
    virtual void copyPiece(const QImage &source, const QRect &piece) = 0;
};

// Waits until the millisecond tick has passed the tick the piece began on by more than
// delayMs, yielding to the event loop and sleeping between looks at the clock; ends at once
// when stopRequested (the program's stop flag, handed by the window) says so.
void BlendWait(const QElapsedTimer &pieceStart, int delayMs, const std::function<bool()> &stopRequested = {});

// Uniform numbers in [0, 1).
class BlendRandom {
public:
    static constexpr std::uint32_t FixedSeed = 327680;
    explicit BlendRandom(std::uint32_t seed = FixedSeed) : m_engine(seed) {}
    static BlendRandom fromClock();
    double operator()() { return std::generate_canonical<double, 53>(m_engine); }

private:
    std::mt19937 m_engine;
};

struct BlendEnv {
    std::function<void(const QElapsedTimer &pieceStart, int delayMs)> wait = [](const QElapsedTimer &pieceStart, int delayMs) {
        BlendWait(pieceStart, delayMs);
    };
    std::function<double()> random = BlendRandom();
    // Runs after each piece; the programs yield here so the window repaints (tests may count).
    std::function<void()> yield;
};

enum BlendMode { BlendStrips = 1, BlendBlocks = 2 };

// Strip indices in drawing order for n strips (0..n drawn, the last one covering the rounding).
std::vector<int> blendStripOrder(int n);
std::vector<QRect> blendStripPieces(QSize source, int n);
// Block rectangles in drawing order, one per grid position, each one pixel larger each way.
std::vector<QRect> blendBlockPieces(QSize source, int n, const std::function<double()> &random);

// Mode 1 strips, mode 2 blocks, any other mode does nothing. At the end the target holds the
// whole source, including any band the rounded grid left out.
void BlendTransition(BlendTarget &target, const QImage &source, int mode, int n, int delayMs,
                     const BlendEnv &env = {});
