/*
 * Gives the list panels their dark look through Qt style sheets: a panel gets a bordered box, its
 * top bar a title on the left and a close button on the right, and lists and separate scroll bars
 * share one set of thin scroll bar rules. Each function replaces the whole style sheet of the
 * widget it is given, so calling two of them on the same widget keeps only the last one's rules.
 */
#include "mainwindow/PanelStyle.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

namespace {

// The lists' scroll bars, theirs or their panel's: thin and dark, without arrow buttons.
QString scrollBarStyle()
{
    // Giving the add-line and sub-line parts zero size removes the arrow buttons, so the handle
    // can use the whole length of the bar.
    return QStringLiteral(
        "QScrollBar:vertical { background: #161C24; width: 8px; }"
        "QScrollBar::handle:vertical { background: #3A4757; border-radius: 4px; min-height: 20px; }"
        // A list narrower than its columns shows a horizontal bar; it takes the dark look too.
        "QScrollBar:horizontal { background: #161C24; height: 8px; }"
        "QScrollBar::handle:horizontal { background: #3A4757; border-radius: 4px; min-width: 20px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }");
}

} // namespace

namespace PanelStyle {

void applyPanel(QWidget *panel)
{
    // A plain QWidget paints the background and border from its style sheet only with
    // WA_StyledBackground set.
    panel->setAttribute(Qt::WA_StyledBackground);
    // The selector names the panel by its object name, so the box and border stay on the panel
    // itself and do not pass to its child widgets.
    panel->setStyleSheet(QStringLiteral("#%1 { background: #161C24; border: 1px solid #3A4757; border-radius: 3px; }")
                             .arg(panel->objectName()));
}

void applyTopBar(QWidget *bar, QLabel *title, QToolButton *close)
{
    bar->setAttribute(Qt::WA_StyledBackground);
    // The bar's own rule is keyed by object name, as the panel's is. The QLabel and QToolButton
    // rules reach the title and the close button because the layout below makes them children of
    // the bar.
    bar->setStyleSheet(QStringLiteral(
        "#%1 { background: #2A3441; border: 1px solid #3A4757; border-bottom: 2px solid #1FB5A8;"
        " border-top-left-radius: 3px; border-top-right-radius: 3px; }"
        "QLabel { color: #E6EDF3; font: bold 11px 'Liberation Sans'; background: transparent; border: none; }"
        "QToolButton { color: #E6EDF3; background: transparent; border: none; font: bold 12px 'Liberation Sans'; }"
        "QToolButton:hover { color: #E85D5D; }").arg(bar->objectName()));
    // The close button shows a single cross character as its text, so it needs no picture.
    close->setText(QStringLiteral("\u2715"));
    close->setCursor(Qt::PointingHandCursor);
    // The title sits at the left, the stretch takes the spare width, and the close button sits at
    // the right edge.
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 0, 4, 0);
    layout->addWidget(title);
    layout->addStretch();
    layout->addWidget(close);
}

void applyList(QAbstractItemView *list)
{
    // NoFrame and "border: none" both remove the frame, and "outline: 0" hides the focus rectangle
    // of the current item.
    list->setFrameShape(QFrame::NoFrame);
    // The scroll bar rules are appended so that the list's own scroll bars inside it take the same
    // look.
    list->setStyleSheet(QStringLiteral(
        "QAbstractItemView { background: #161C24; color: #C9D4DF; font: 11px 'Liberation Sans';"
        " border: none; outline: 0; }"
        "QAbstractItemView::item { height: 14px; padding: 0 4px; }"
        "QHeaderView::section { background: #2A3441; color: #8A9AAD; border: none;"
        " border-right: 1px solid #3A4757; padding: 2px 4px; font: bold 10px 'Liberation Sans'; }")
        + scrollBarStyle());
}

void applyScrollBar(QScrollBar *bar) { bar->setStyleSheet(scrollBarStyle()); }

} // namespace PanelStyle
