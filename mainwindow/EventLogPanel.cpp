#include "mainwindow/EventLogPanel.h"

#include "common/Numbers.h"
#include "mainwindow/PanelStyle.h"
#include "mainwindow/ProgramTexts.h"

#include <QAbstractItemModel>
#include <QLabel>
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

    m_list->setModel(log);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);

    m_scroll->setSingleStep(kRowTwips);
    connect(m_scroll, &QScrollBar::valueChanged, this, &EventLogPanel::VScroll3_Change);
    connect(m_exit, &QToolButton::clicked, this, &EventLogPanel::closeClicked);
    connect(log, &QAbstractItemModel::rowsInserted, this, &EventLogPanel::updateScrollRange);
    connect(log, &QAbstractItemModel::rowsRemoved, this, &EventLogPanel::updateScrollRange);
    connect(log, &QAbstractItemModel::modelReset, this, &EventLogPanel::updateScrollRange);
    setTitle(ProgramTexts::eventLogTitle());
    hide();
    m_top->hide();
    m_scroll->hide();
}

void EventLogPanel::setTitle(const QString &title) { m_title->setText(title); }

int EventLogPanel::scrollMaximumTwips(int rows) { return kRowTwips * qMax(0, rows - (kVisibleRows + 1)); }

void EventLogPanel::showView()
{
    show();
    m_top->show();
    m_exit->show();
    m_scroll->setVisible(scrollBarWanted(m_log->rowCount()));
    raise();
    m_top->raise();
    m_scroll->raise();
}

void EventLogPanel::hideView()
{
    hide();
    m_top->hide();
    m_scroll->hide();
}

void EventLogPanel::updateScrollRange()
{
    const int rows = m_log->rowCount();
    const int maximum = scrollMaximumTwips(rows);
    m_scroll->setRange(0, maximum);
    m_scroll->setPageStep(qMax(kRowTwips, maximum));
    m_scroll->setValue(0);
    m_scroll->setVisible(isViewShown() && scrollBarWanted(rows));
}

void EventLogPanel::VScroll3_Change(int valueTwips)
{
    // The list's top moves up by the scroll value; a row is 210 twips.
    m_list->verticalScrollBar()->setValue(int(j9::roundToInt(valueTwips / 15.0)));
}
