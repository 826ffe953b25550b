#pragma once
// Mouse-wheel scrolling of the thumbnail pane. A notch (120 units of delta) scrolls the
// system's lines per notch, a line being one row of frames; fine-grained wheels and touchpads
// send smaller deltas whose fractions of a pixel are carried to the next event, so slow
// scrolling still moves. Pure: the pane asks it for the new scroll value.

struct ScrollBarState {
    int value = 0;
    int minimum = 0;
    int maximum = 0;
    int smallChange = 0;  // one row
    int largeChange = 0;  // one pane height
};

class WheelScroll {
public:
    static constexpr int PageMode = -1;  // lines per notch meaning one page per notch

    explicit WheelScroll(int linesPerNotch = 3) : m_lines(linesPerNotch) {}
    int linesPerNotch() const { return m_lines; }
    double carried() const { return m_accumulator; }

    // The scroll value after a wheel event with the given delta (positive: away from the user,
    // towards the first row), clamped to the scroll bar's range.
    int scroll(int delta, const ScrollBarState &bar);

private:
    int m_lines;
    double m_accumulator = 0;
};
