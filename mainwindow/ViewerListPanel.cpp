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
    // The four columns share the panel's width: the address takes what the others leave.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setDefaultSectionSize(70);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Narrow cells: the panel is 213 pixels wide and holds a whole address beside three numbers.
    m_list->setStyleSheet(m_list->styleSheet() + QStringLiteral("QAbstractItemView::item { padding: 0 2px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_list);
}

void ViewerListPanel::setModel(QAbstractItemModel *model)
{
    m_list->setModel(model);
    fitColumns();
}

// The first-seen time, the picture count and the progress get the width of their widest text;
// the address column stretches over the rest.
void ViewerListPanel::fitColumns()
{
    QHeaderView *header = m_list->header();
    if (header->count() < 1)
        return;
    m_list->ensurePolished();
    const QFontMetrics fm(m_list->font());
    constexpr int kCellMargins = 6;  // the cell's padding on both sides and a pixel to spare
    static const char *const kWidest[] = {"", "00:00:00", "99999", "100%"};
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
        const char *widest = column < 4 ? kWidest[column] : "0000";
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, fm.horizontalAdvance(QLatin1String(widest)) + kCellMargins);
    }
}
