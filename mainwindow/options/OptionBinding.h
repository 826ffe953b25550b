#pragma once
// Binds the option pages' widgets to their holders in the options model, both ways: a change
// made in the widget by the user goes into the holder (which runs the control's handlers), and
// a change of the holder (a load, a rule, a default button) shows in the widget. Widget updates
// coming from the holder are made with the widget's signals blocked, so nothing echoes back.
// Every binding also follows the holder's enabled and visible state.

class DMSlider;
class OptionControl;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;
class my_Combo;
class my_button;

namespace OptionBinding {
void bindState(QWidget *widget, OptionControl &ctl);
// Check boxes: value 1 ticked, 0 not; the caption, when the language file gives one.
void bindCheck(QAbstractButton *box, OptionControl &ctl);
// Option buttons: value 1 chosen. The model keeps the group exclusive.
void bindOption(QAbstractButton *button, OptionControl &ctl);
void bindText(QLineEdit *box, OptionControl &ctl);
// A masked password box. A stored hash is never shown: the box stays empty with the hint
// "(unchanged)" in the chosen language, and emptying the box again keeps the stored value.
void bindPassword(QLineEdit *box, OptionControl &ctl);
void bindCombo(my_Combo *combo, OptionControl &ctl);
void bindSlider(DMSlider *slider, OptionControl &ctl);
// A check list: the items, their tick marks and the current entry.
void bindCheckList(QListWidget *list, OptionControl &ctl);
// Labels and buttons show the holder's caption when it has one.
void bindCaption(QLabel *label, OptionControl &ctl);
void bindCaption(QAbstractButton *button, OptionControl &ctl);
void bindCaption(my_button *button, OptionControl &ctl);
} // namespace OptionBinding
