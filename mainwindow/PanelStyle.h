#pragma once
// The look of the list panels, in the skin's colours.

class QWidget;
class QLabel;
class QToolButton;
class QAbstractItemView;

namespace PanelStyle {
void applyPanel(QWidget *panel);
void applyTopBar(QWidget *bar, QLabel *title, QToolButton *close);
void applyList(QAbstractItemView *list);
} // namespace PanelStyle
