#pragma once
// The selection of the thumbnail grid, without a widget: one flag per listed file, the anchor
// (the thumbnail last clicked), the keyboard cursor and the far end of a range being dragged or
// grown with Shift and the arrow keys. The owner tells it which files still exist and is told
// which thumbnails to redraw.

#include <functional>
#include <vector>

class SelectionModel {
public:
    using ExistsFn = std::function<bool(int index)>;
    using RedrawFn = std::function<void(int index)>;
    enum class Step { Back, Forward };  // Up/Left and Down/Right

    void setExists(ExistsFn exists) { m_exists = std::move(exists); }
    void setRedraw(RedrawFn redraw) { m_redraw = std::move(redraw); }

    // A reload erases the flags and puts anchor and cursor back to the first picture.
    void reset();
    // The load appends one flag per listed file.
    void addFileCount(bool selected = false) { m_flags.push_back(selected); }
    // The number of listed files (the flags may still be fewer while a load runs).
    void setListCount(int count) { m_listCount = count; }
    int listCount() const { return m_listCount; }
    int flagCount() const { return int(m_flags.size()); }

    bool isSelected(int index) const;
    std::vector<int> selectedIndexes() const;

    int anchor() const { return m_anchor; }
    int cursor() const { return m_cursor; }
    int rangeEnd() const { return m_rangeEnd; }

    // A mouse button on a thumbnail. False, and nothing changes, when its file is gone.
    // With a modifier the thumbnail is added alone; without, it becomes the only one.
    bool click(int index, bool modifier);
    // The pointer moved onto thumbnail p with the left button down: the range from the anchor
    // to p is selected and what lies beyond p, away from the anchor, is unselected.
    void dragTo(int p, bool modifier);
    // An arrow key; with Shift the range grows away from the anchor or shrinks towards it.
    void arrow(Step step, bool shift);
    // Unselects every thumbnail but `keep` (-1 keeps none).
    void clearSelectionExcept(int keep);

private:
    bool valid(int index) const { return index >= 0 && index < int(m_flags.size()); }
    void set(int index, bool selected);
    void shiftBack();
    void shiftForward();

    std::vector<bool> m_flags;
    int m_listCount = 0;
    int m_anchor = 0;
    int m_cursor = 0;
    int m_rangeEnd = 0;
    ExistsFn m_exists;
    RedrawFn m_redraw;
};
