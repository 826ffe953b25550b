/*
 * Each bind function ties one widget to its OptionControl holder in both directions. It first
 * copies the holder's current state into the widget. It then connects the holder's change signals
 * to widget setters, and the widget's user signals to holder setters. Updates going into the
 * widget run under a QSignalBlocker, so the widget emits nothing back to the holder. Several
 * user-side handlers read the holder again after setting it and rewrite the widget, so a refused
 * or rewritten value shows at once. The fill helpers rebuild combo and list contents whenever the
 * holder's items change.
 */
#include "mainwindow/options/OptionBinding.h"

#include "common/OptionControl.h"
#include "common/PasswordHash.h"
#include "controls/DMSlider.h"
#include "controls/my_Combo.h"
#include "controls/my_button.h"
#include "mainwindow/ProgramTexts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <memory>

namespace OptionBinding {

void bindState(QWidget *widget, OptionControl &ctl)
{
    widget->setEnabled(ctl.isEnabled());
    // Only hiding is forced here; a visible holder leaves the widget's own visibility as it is
    // until visibleChanged fires.
    if (!ctl.isVisible())
        widget->setVisible(false);
    // The widget is the context object, so these connections end when the widget is destroyed.
    QObject::connect(&ctl, &OptionControl::enabledChanged, widget, &QWidget::setEnabled);
    QObject::connect(&ctl, &OptionControl::visibleChanged, widget, &QWidget::setVisible);
}

void bindCheck(QAbstractButton *box, OptionControl &ctl)
{
    bindState(box, ctl);
    bindCaption(box, ctl);
    box->setCheckable(true);
    // Any value other than exactly 1, such as 2 or -1, leaves the box unticked.
    box->setChecked(ctl.intValue() == 1);
    QObject::connect(&ctl, &OptionControl::valueChanged, box, [box](double v) {
        const QSignalBlocker block(box);
        box->setChecked(v == 1);
    });
    // A rule may refuse the change (the autostart entry that cannot be written): the box then
    // shows what the holder kept.
    QObject::connect(box, &QAbstractButton::toggled, &ctl, [box, &ctl](bool on) {
        ctl.setValue(on ? 1 : 0);
        const QSignalBlocker block(box);
        // The box is set from the holder, not from `on`. If setValue kept 0, the box falls back to
        // unticked, and the blocker stops a second toggled.
        box->setChecked(ctl.intValue() == 1);
    });
}

void bindOption(QAbstractButton *button, OptionControl &ctl)
{
    bindState(button, ctl);
    bindCaption(button, ctl);
    button->setCheckable(true);
    // Qt's own exclusive grouping is off, so only the holders' values decide which button of a
    // group is chosen.
    button->setAutoExclusive(false);
    button->setChecked(ctl.intValue() == 1);
    QObject::connect(&ctl, &OptionControl::valueChanged, button, [button](double v) {
        const QSignalBlocker block(button);
        button->setChecked(v == 1);
    });
    // Clicking the chosen button keeps it chosen, as option buttons do.
    QObject::connect(button, &QAbstractButton::clicked, &ctl, [button, &ctl] {
        // A checkable button untoggles when clicked while chosen; forcing value 1 and checked
        // state undoes that.
        ctl.setValue(1);
        const QSignalBlocker block(button);
        button->setChecked(true);
    });
}

void bindText(QLineEdit *box, OptionControl &ctl)
{
    bindState(box, ctl);
    if (ctl.maxLength() > 0)
        box->setMaxLength(ctl.maxLength());
    box->setText(ctl.text());
    QObject::connect(&ctl, &OptionControl::textChanged, box, [box](const QString &text) {
        // An unchanged text returns early, so the cursor does not jump while the user types.
        if (box->text() == text)
            return;
        const QSignalBlocker block(box);
        const int cursor = box->cursorPosition();
        box->setText(text);
        // The old cursor is kept where the new text allows: a cursor at 8 over a new 5-character
        // text lands at 5.
        box->setCursorPosition(qMin(cursor, int(text.size())));
    });
    // textEdited fires only for user edits, never for setText, so the holder-driven updates above
    // cannot loop through here.
    QObject::connect(box, &QLineEdit::textEdited, &ctl, [box, &ctl](const QString &text) {
        ctl.setText(text);
        // A change handler may have rewritten the text (a filter, a limit).
        if (box->text() != ctl.text()) {
            const QSignalBlocker block(box);
            box->setText(ctl.text());
        }
    });
}

void bindPassword(QLineEdit *box, OptionControl &ctl)
{
    bindState(box, ctl);
    box->setEchoMode(QLineEdit::Password);
    if (ctl.maxLength() > 0)
        box->setMaxLength(ctl.maxLength());
    // The stored hash the box stands for while the user has typed nothing.
    auto stored = std::make_shared<QString>();
    auto show = [box, stored](const QString &text) {
        const QSignalBlocker block(box);
        if (PasswordHash::isHash(text)) {
            *stored = text;
            // The hash itself never enters the box; only the placeholder tells that a value is
            // stored.
            box->clear();
            box->setPlaceholderText(ProgramTexts::unchangedPassword());
            return;
        }
        stored->clear();
        box->setPlaceholderText(QString());
        if (box->text() != text)
            box->setText(text);
    };
    show(ctl.text());
    QObject::connect(&ctl, &OptionControl::textChanged, box, show);
    QObject::connect(box, &QLineEdit::textEdited, &ctl, [stored, &ctl](const QString &text) {
        // The hash is copied first because ctl.setText emits textChanged, and show() clears
        // `stored` for a non-hash text. Typing "a" over stored hash H thus keeps H, and deleting
        // back to empty sends H to the holder again.
        const QString hash = *stored;
        ctl.setText(text.isEmpty() && !hash.isEmpty() ? hash : text);
        *stored = hash;
    });
}

namespace {
void fillCombo(my_Combo *combo, const OptionControl &ctl)
{
    const QSignalBlocker block(combo);
    // The rebuild runs with signals blocked, so clearing and refilling do not reach the holder.
    combo->Clear();
    for (const QString &item : ctl.items())
        combo->AddItem(item);
    // A row is chosen only for an index inside the item count; -1 or a too-large index selects
    // none.
    if (ctl.listIndex() >= 0 && ctl.listIndex() < ctl.count())
        combo->listBox()->setCurrentRow(ctl.listIndex());
    combo->setText(ctl.text());
}
} // namespace

void bindCombo(my_Combo *combo, OptionControl &ctl)
{
    bindState(combo, ctl);
    fillCombo(combo, ctl);
    QObject::connect(&ctl, &OptionControl::itemsChanged, combo, [combo, &ctl] { fillCombo(combo, ctl); });
    QObject::connect(&ctl, &OptionControl::listIndexChanged, combo, [combo](int index) {
        const QSignalBlocker block(combo);
        combo->listBox()->setCurrentRow(index);
    });
    QObject::connect(&ctl, &OptionControl::textChanged, combo, [combo](const QString &text) {
        if (combo->Text() == text)
            return;
        const QSignalBlocker block(combo);
        combo->setText(text);
    });
    QObject::connect(combo, &my_Combo::Click, &ctl, [combo, &ctl] {
        const int row = combo->listBox()->currentRow();
        // The list index follows only when the current row's item equals the shown text. With text
        // "Auto" and row 2 holding "Manual", only the text goes to the holder.
        if (row >= 0 && combo->List(row) == combo->Text())
            ctl.setListIndex(row);
        ctl.setText(combo->Text());
    });
}

void bindSlider(DMSlider *slider, OptionControl &ctl)
{
    bindState(slider, ctl);
    {
        const QSignalBlocker block(slider);
        slider->setMinValue(ctl.minimum());
        slider->setMaxValue(ctl.maximum());
        slider->setValue(ctl.value());
    }
    QObject::connect(&ctl, &OptionControl::rangeChanged, slider, [slider, &ctl] {
        const QSignalBlocker block(slider);
        slider->setMinValue(ctl.minimum());
        slider->setMaxValue(ctl.maximum());
    });
    QObject::connect(&ctl, &OptionControl::valueChanged, slider, [slider](double v) {
        // Skipping an equal value avoids a redundant setValue on the slider.
        if (slider->Value() == v)
            return;
        const QSignalBlocker block(slider);
        slider->setValue(v);
    });
    QObject::connect(slider, &DMSlider::Change, &ctl, [&ctl](double v) { ctl.setValue(v); });
}

namespace {
void fillList(QListWidget *list, const OptionControl &ctl)
{
    const QSignalBlocker block(list);
    list->clear();
    for (int i = 0; i < ctl.count(); ++i) {
        // Each item is user-checkable, and its tick comes from the holder by position.
        auto *item = new QListWidgetItem(ctl.items().at(i), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(ctl.isTicked(i) ? Qt::Checked : Qt::Unchecked);
    }
    // The holder's list index becomes the current row; -1 leaves no current row.
    list->setCurrentRow(ctl.listIndex());
}
} // namespace

void bindCheckList(QListWidget *list, OptionControl &ctl)
{
    bindState(list, ctl);
    fillList(list, ctl);
    QObject::connect(&ctl, &OptionControl::itemsChanged, list, [list, &ctl] { fillList(list, ctl); });
    QObject::connect(&ctl, &OptionControl::tickedChanged, list, [list](int index, bool ticked) {
        // An index with no item, out of range for the list, is ignored.
        if (QListWidgetItem *item = list->item(index)) {
            const QSignalBlocker block(list);
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    });
    QObject::connect(&ctl, &OptionControl::listIndexChanged, list, [list](int index) {
        const QSignalBlocker block(list);
        list->setCurrentRow(index);
    });
    QObject::connect(list, &QListWidget::currentRowChanged, &ctl, [&ctl](int row) { ctl.setListIndex(row); });
    QObject::connect(list, &QListWidget::itemChanged, &ctl, [list, &ctl](QListWidgetItem *item) {
        // itemChanged fires for any item change; the holder always receives the item's current
        // check state by row.
        ctl.setTicked(list->row(item), item->checkState() == Qt::Checked);
    });
}

void bindCaption(QLabel *label, OptionControl &ctl)
{
    // An empty caption keeps the text the label already has, so the design-time caption stays.
    if (!ctl.caption().isEmpty())
        label->setText(ctl.caption());
    QObject::connect(&ctl, &OptionControl::captionChanged, label, [label](const QString &c) {
        if (!c.isEmpty())
            label->setText(c);
    });
}

void bindCaption(QAbstractButton *button, OptionControl &ctl)
{
    if (!ctl.caption().isEmpty())
        button->setText(ctl.caption());
    QObject::connect(&ctl, &OptionControl::captionChanged, button, [button](const QString &c) {
        if (!c.isEmpty())
            button->setText(c);
    });
}

void bindCaption(my_button *button, OptionControl &ctl)
{
    if (!ctl.caption().isEmpty())
        button->setCaption(ctl.caption());
    QObject::connect(&ctl, &OptionControl::captionChanged, button, [button](const QString &c) {
        if (!c.isEmpty())
            button->setCaption(c);
    });
}

} // namespace OptionBinding
