#pragma once
// The event log view (`Listview2BG` with `ListView2`): shown on demand over the live video. It
// lists the rows of the server's event log; its own scroll bar `VScroll3` counts in twips, one
// row being 210, and appears only when the log holds more than 16 rows. The list fills its
// panel; the bar reaches the last row, and a new row is scrolled into view unless the user has
// moved away from the newest rows; then the rows in view stay in view, also while the oldest
// rows are dropped at the log's limit. The bar holds the list's one scroll position: the wheel
// and the keys over the list turn the bar, and the list shows where the bar stands.

#include <QAbstractSlider>
#include <QWidget>

class QAbstractItemModel;
class QKeyEvent;
class QListView;
class QScrollBar;
class QLabel;
class QToolButton;

class EventLogPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowTwips = 210;
    static constexpr int kVisibleRows = 16;

    // The panel and its top bar are separate children of the window, as the two areas are.
    EventLogPanel(QAbstractItemModel *log, QWidget *window);

    QWidget *topBar() const { return m_top; }
    QScrollBar *VScroll3() const { return m_scroll; }
    QListView *ListView2() const { return m_list; }

    // Shows or hides the panel, its top bar, its close button and its scroll bar together.
    void showView();
    void hideView();
    bool isViewShown() const { return isVisibleTo(parentWidget()); }
    void setTitle(const QString &title);

    // The scroll bar's range for a number of rows: 0 up to one row per row beyond those the
    // list shows at once (17 in the panel's height).
    static int scrollMaximumTwips(int rows, int rowsInView = kVisibleRows + 1);
    static bool scrollBarWanted(int rows) { return rows > kVisibleRows; }

signals:
    // The close button `Listview2exit`.
    void closeClicked();
    void viewShownChanged(bool shown);

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whole rows the list shows at once, and the height of one row in pixels.
    int rowsInView() const;
    int rowPixels() const;
    void placeList();
    void updateScrollRange();
    // Rows first to last left the log: the rows in view stay in view unless the bar follows
    // the newest.
    void rowsDropped(int first, int last);
    void VScroll3_Change(int valueTwips);
    // The list moved by itself: the bar follows it.
    void listScrolled(int pixels);
    // The bar's move for a key pressed in the list; none for other keys.
    static QAbstractSlider::SliderAction keyAction(const QKeyEvent *key);

    QAbstractItemModel *m_log;
    QWidget *m_top;
    QLabel *m_title;
    QToolButton *m_exit;
    QListView *m_list;
    QScrollBar *m_scroll;
    // The bar stands at the newest rows: a new row keeps it there.
    bool m_followNewest = true;
    bool m_ranging = false;
    // The bar is moving the list: the list's own scroll position follows and tells nothing.
    bool m_movingList = false;
};
