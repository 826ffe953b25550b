/*
 * Turns a wheel delta into a new scroll value, clamped to the bar's range.
 */
#include "viewer/WheelScroll.h"

#include <cmath>

int WheelScroll::scroll(int delta, const ScrollBarState &bar)
{
    int v = bar.value;
    if (m_lines == PageMode) {
        const int sign = (delta > 0) - (delta < 0);
        v = bar.value - bar.largeChange * sign;
    } else {
        // Delta 1 with 3 lines and a 104-pixel row gives 2.6: the value drops by 2 and 0.6 carries
        // over.
        m_accumulator += double(delta) / 120.0 * m_lines * bar.smallChange;
        if (std::fabs(m_accumulator) >= 1.0) {
            const double whole = std::trunc(m_accumulator);
            v = bar.value - int(whole);
            m_accumulator -= whole;
        }
    }
    if (v > bar.maximum)
        v = bar.maximum;
    if (v < bar.minimum)
        v = bar.minimum;
    return v;
}
