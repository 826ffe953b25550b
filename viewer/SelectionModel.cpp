/*
 * Keeps one selection flag per loaded file, plus an anchor, a keyboard cursor and a range end.
 * click sets all three to one index, and dragTo and the Shift arrows then grow or shrink the range
 * from that anchor. Flag changes go through set, which calls the redraw hook for each real change.
 * Indexes beyond the flags appended so far are ignored, so a selection made while a load runs
 * touches only loaded files.
 */
#include "viewer/SelectionModel.h"

#include <algorithm>

void SelectionModel::reset()
{
    m_flags.clear();
    m_anchor = 0;
    m_cursor = 0;
}

bool SelectionModel::isSelected(int index) const
{
    return valid(index) && m_flags[size_t(index)];
}

std::vector<int> SelectionModel::selectedIndexes() const
{
    std::vector<int> out;
    for (int i = 0; i < int(m_flags.size()); ++i)
        if (m_flags[size_t(i)])
            out.push_back(i);
    return out;
}

void SelectionModel::set(int index, bool selected)
{
    // Out-of-range or unchanged flags return early, so the redraw hook fires only when a flag
    // really changes.
    if (!valid(index) || m_flags[size_t(index)] == selected)
        return;
    m_flags[size_t(index)] = selected;
    if (m_redraw)
        m_redraw(index);
}

bool SelectionModel::click(int index, bool modifier)
{
    if (m_exists && !m_exists(index))
        return false;
    m_anchor = m_cursor = m_rangeEnd = index;
    if (!modifier)
        clearSelectionExcept(index);
    if (valid(index)) {
        m_flags[size_t(index)] = true;
        if (m_redraw)
            m_redraw(index);
    }
    return true;
}

void SelectionModel::dragTo(int p, bool modifier)
{
    const int a = m_anchor;
    // Fills from the anchor towards p: with anchor 2 and p 5, indexes 2, 3 and 4 are selected
    // here, 5 below, and 6 onwards are unselected.
    if (p - a > 1) {
        for (int i = a; i <= p - 1; ++i)
            set(i, true);
    } else if (a - p > 1) {
        for (int i = a; i >= p + 1; --i)
            set(i, true);
    }
    if (p == a && !modifier)
        clearSelectionExcept(p);
    set(p, true);
    if (p > a) {
        for (int i = p + 1; i < int(m_flags.size()); ++i)
            set(i, false);
    } else if (p < a) {
        for (int i = p - 1; i >= 0; --i)
            set(i, false);
    }
    m_rangeEnd = p;
}

void SelectionModel::arrow(Step step, bool shift)
{
    const int n = m_listCount;
    if (!shift) {
        if (step == Step::Back && m_cursor > 0)
            --m_cursor;
        else if (step == Step::Forward && m_cursor < n - 1)
            ++m_cursor;
        m_rangeEnd = m_cursor;
        return;
    }
    // Shift steps act only on listed positions whose flags exist.
    if (n <= 0 || m_flags.empty())
        return;
    if (step == Step::Back)
        shiftBack();
    else
        shiftForward();
}

void SelectionModel::shiftBack()
{
    if (m_rangeEnd > m_anchor) {
        set(m_rangeEnd, false);
        --m_rangeEnd;
        m_cursor = m_rangeEnd;
        return;
    }
    // Walks the cursor back past selected thumbnails (stopping at 0), selects the first unselected
    // one and then leaves the cursor one before it.
    while (isSelected(m_cursor) && m_cursor >= 1)
        --m_cursor;
    set(m_cursor, true);
    m_rangeEnd = m_cursor;
    if (m_cursor >= 1)
        --m_cursor;
}

void SelectionModel::shiftForward()
{
    // The cursor stops at whichever ends first, the list or the flags.
    const int last = std::min(m_listCount, int(m_flags.size())) - 1;
    if (m_rangeEnd < m_anchor) {
        set(m_rangeEnd, false);
        ++m_rangeEnd;
        m_cursor = m_rangeEnd;
        return;
    }
    while (isSelected(m_cursor) && m_cursor < last)
        ++m_cursor;
    set(m_cursor, true);
    m_rangeEnd = m_cursor;
    if (m_cursor < last)
        ++m_cursor;
}

void SelectionModel::clearSelectionExcept(int keep)
{
    for (int i = 0; i < int(m_flags.size()); ++i)
        if (i != keep && m_flags[size_t(i)])
            set(i, false);
}
