#include "mainwindow/ViewerListPanel.h"

#include "mainwindow/PanelStyle.h"

#include <QHeaderView>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
constexpr int kCellPadding = 0;  // the style keeps its own margin beside the text
} // namespace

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
    // Small type and narrow cells: the panel is 213 pixels wide and holds a whole address beside
    // a time and two numbers.
    m_list->setStyleSheet(m_list->styleSheet()
                          + QStringLiteral("QAbstractItemView { font: 10px 'Liberation Sans'; }"
                                           "QAbstractItemView::item { padding: 0 %1px; }")
                                .arg(kCellPadding));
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
    // The style keeps a margin beside the text inside the cell's padding; a pixel to spare.
    const int textMargin = m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1;
    const int cellMargins = 2 * (textMargin + kCellPadding) + 1;
    static const char *const kWidest[] = {"", "00:00:00", "99999", "100%"};
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
        const char *widest = column < 4 ? kWidest[column] : "0000";
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, fm.horizontalAdvance(QLatin1String(widest)) + cellMargins);
    }
}
