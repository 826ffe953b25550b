#include "mainwindow/EventLogPanel.h"

#include "common/Numbers.h"
#include "mainwindow/PanelStyle.h"
#include "mainwindow/ProgramTexts.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QListView>
#include <QScrollBar>
#include <QToolButton>

EventLogPanel::EventLogPanel(QAbstractItemModel *log, QWidget *window)
    : QWidget(window), m_log(log), m_top(new QWidget(window)), m_title(new QLabel(m_top)),
      m_exit(new QToolButton(m_top)), m_list(new QListView(this)), m_scroll(new QScrollBar(Qt::Vertical, window))
{
    setObjectName(QStringLiteral("Listview2BG"));
    m_top->setObjectName(QStringLiteral("listviewbgtop"));
    m_exit->setObjectName(QStringLiteral("Listview2exit"));
    m_list->setObjectName(QStringLiteral("ListView2"));
    m_scroll->setObjectName(QStringLiteral("VScroll3"));
    PanelStyle::applyPanel(this);
    PanelStyle::applyTopBar(m_top, m_title, m_exit);
    PanelStyle::applyList(m_list);
    PanelStyle::applyScrollBar(m_scroll);

    m_list->setModel(log);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // A click or a turn of the wheel over the list gives it the keys, which then scroll it.
    m_list->setFocusPolicy(Qt::WheelFocus);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);

    m_scroll->setSingleStep(kRowTwips);
    connect(m_scroll, &QScrollBar::valueChanged, this, &EventLogPanel::VScroll3_Change);
    // The user's own move of the bar decides whether new rows pull the list along.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_ranging)
            m_followNewest = value >= m_scroll->maximum();
    });
    // The bar holds the one scroll position. Whatever else moves the list (its own keyboard
    // search, say) moves the bar with it, so the two never tell different places.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &EventLogPanel::listScrolled);
    connect(m_exit, &QToolButton::clicked, this, &EventLogPanel::closeClicked);
    connect(log, &QAbstractItemModel::rowsInserted, this, &EventLogPanel::updateScrollRange);
    connect(log, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { rowsDropped(first, last); });
    connect(log, &QAbstractItemModel::modelReset, this, &EventLogPanel::updateScrollRange);
    setTitle(ProgramTexts::eventLogTitle());
    hide();
    m_top->hide();
    m_scroll->hide();
}

void EventLogPanel::setTitle(const QString &title) { m_title->setText(title); }

int EventLogPanel::scrollMaximumTwips(int rows, int rowsInView) { return kRowTwips * qMax(0, rows - rowsInView); }

void EventLogPanel::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    updateScrollRange();
}

void EventLogPanel::placeList()
{
    // The list covers the panel but for its border on the left, top and bottom and the scroll
    // bar's strip on the right. The panel's size is known while it is still hidden, before
    // its first resize event.
    const QRect inside(1, 1, qMax(0, width() - 12), qMax(0, height() - 1));
    if (m_list->geometry() != inside)
        m_list->setGeometry(inside);
}

// The list's style gives every row this height (PanelStyle::applyList).
int EventLogPanel::rowPixels() const { return int(j9::roundToInt(kRowTwips / 15.0)); }

// The list has no frame, header or bars of its own: its viewport is its whole height, known
// even while the panel is hidden and the viewport not yet laid out.
int EventLogPanel::rowsInView() const { return qMax(1, m_list->contentsRect().height() / rowPixels()); }

void EventLogPanel::showView()
{
    show();
    m_top->show();
    m_exit->show();
    m_scroll->setVisible(scrollBarWanted(m_log->rowCount()));
    VScroll3_Change(m_scroll->value());
    raise();
    m_top->raise();
    m_scroll->raise();
    emit viewShownChanged(true);
}

void EventLogPanel::hideView()
{
    hide();
    m_top->hide();
    m_scroll->hide();
    emit viewShownChanged(false);
}

void EventLogPanel::updateScrollRange()
{
    placeList();
    const int rows = m_log->rowCount();
    if (rows == 0)
        m_followNewest = true;  // an emptied log starts over at its newest row
    const int maximum = scrollMaximumTwips(rows, rowsInView());
    m_ranging = true;
    const int kept = m_scroll->value();
    m_scroll->setRange(0, maximum);
    // A page is what the list shows at once, so the handle's length tells that share of the log.
    m_scroll->setPageStep(kRowTwips * rowsInView());
    // The newest row stays in view as rows come in, unless the user scrolled up to older ones.
    m_scroll->setValue(m_followNewest ? maximum : qMin(kept, maximum));
    m_ranging = false;
    VScroll3_Change(m_scroll->value());
    m_scroll->setVisible(isViewShown() && scrollBarWanted(rows));
}

void EventLogPanel::rowsDropped(int first, int last)
{
    // The oldest rows go as new ones come at the log's limit. Rows that go from above the view
    // take their height out of the list above the rows in view, and the position moves up by
    // as much, so that the user reading older rows keeps them where they are.
    if (!m_followNewest) {
        const int dropped = qBound(0, m_scroll->value() - first * kRowTwips, (last - first + 1) * kRowTwips);
        m_ranging = true;
        m_scroll->setValue(m_scroll->value() - dropped);
        m_ranging = false;
    }
    updateScrollRange();
}

bool EventLogPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel turns the bar, by its own steps, whether or not the bar is shown; the list then
    // follows the bar as for any other move of it.
    if (watched == m_list->viewport() && event->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(m_scroll, event);
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const QAbstractSlider::SliderAction action = keyAction(static_cast<QKeyEvent *>(event));
        if (action != QAbstractSlider::SliderNoAction) {
            m_scroll->triggerAction(action);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QAbstractSlider::SliderAction EventLogPanel::keyAction(const QKeyEvent *key)
{
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QAbstractSlider::SliderNoAction;
    switch (key->key()) {
    case Qt::Key_Up: return QAbstractSlider::SliderSingleStepSub;
    case Qt::Key_Down: return QAbstractSlider::SliderSingleStepAdd;
    case Qt::Key_PageUp: return QAbstractSlider::SliderPageStepSub;
    case Qt::Key_PageDown: return QAbstractSlider::SliderPageStepAdd;
    case Qt::Key_Home: return QAbstractSlider::SliderToMinimum;
    case Qt::Key_End: return QAbstractSlider::SliderToMaximum;
    default: return QAbstractSlider::SliderNoAction;
    }
}

void EventLogPanel::VScroll3_Change(int valueTwips)
{
    // The list's top moves up by the scroll value; a row is 210 twips. The list lays out new
    // rows later by itself; its own range must hold them before it can move to them.
    QScrollBar *own = m_list->verticalScrollBar();
    m_movingList = true;
    if (own->maximum() < m_log->rowCount() * rowPixels() - m_list->contentsRect().height())
        m_list->doItemsLayout();
    own->setValue(int(j9::roundToInt(double(valueTwips) * rowPixels() / kRowTwips)));
    m_movingList = false;
}

void EventLogPanel::listScrolled(int pixels)
{
    if (m_movingList)
        return;
    // The list at its own end shows the newest row, which is the bar's end too, though the two
    // ends may differ by the part of a row the viewport shows beyond its whole rows.
    const QScrollBar *own = m_list->verticalScrollBar();
    m_scroll->setValue(pixels >= own->maximum() ? m_scroll->maximum()
                                                 : int(j9::roundToInt(double(pixels) * kRowTwips / rowPixels())));
}
