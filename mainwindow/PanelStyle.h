#pragma once
// The look of the list panels, in the skin's colours.

class QWidget;
class QLabel;
class QToolButton;
class QAbstractItemView;
class QScrollBar;
class QString;

namespace PanelStyle {
void applyPanel(QWidget *panel);
void applyTopBar(QWidget *bar, QLabel *title, QToolButton *close);
void applyList(QAbstractItemView *list);
// A panel's own scroll bar, beside its list rather than inside it, in the lists' look.
void applyScrollBar(QScrollBar *bar);
} // namespace PanelStyle
