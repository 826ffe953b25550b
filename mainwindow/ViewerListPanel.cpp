#include "mainwindow/ViewerListPanel.h"

#include "mainwindow/PanelStyle.h"

#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

ViewerListPanel::ViewerListPanel(QWidget *parent) : QWidget(parent), m_list(new QTreeView(this))
{
    setObjectName(QStringLiteral("ListviewBG"));
    m_list->setObjectName(QStringLiteral("ListView1"));
    PanelStyle::applyPanel(this);
    PanelStyle::applyList(m_list);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The columns have no header texts: an empty header strip would only take a row.
    m_list->setHeaderHidden(true);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setDefaultSectionSize(70);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_list);
}

void ViewerListPanel::setModel(QAbstractItemModel *model)
{
    m_list->setModel(model);
    if (model && model->columnCount() > 0)
        m_list->header()->resizeSection(0, 92);
}
