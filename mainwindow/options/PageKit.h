#pragma once
// Makes the option pages' widgets in one look and binds each to its holder in the options
// model: flat check and option boxes, text boxes, the own drop-down list `my_Combo`, the own
// slider `DMSlider`, picture buttons `my_button` and the framed groups. Positions are pixels in
// the parent; widgets are made in the order the keyboard should visit them.

#include <QRect>
#include <QString>

#include <functional>

class DMSlider;
class OptionsModel;
class QObject;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QWidget;
class my_Combo;
class my_button;

namespace PageKit {
// Shows the caption that [Program] "caption.<control>" of the language file gives, now and
// after every later language load; without that key the caption stays as it is. Every
// captioned widget below follows its own name this way.
void followCaption(QObject *owner, OptionsModel &model, const QString &control,
                   std::function<void(const QString &)> show);
void followCaption(QWidget *widget, OptionsModel &model, const QString &control);
// The style sheet of a page and everything on it.
QString styleSheet();
QGroupBox *group(QWidget *parent, OptionsModel &model, const QString &name, const QString &caption, const QRect &at);
QCheckBox *check(QWidget *parent, OptionsModel &model, const QString &name, const QString &caption, const QRect &at);
QRadioButton *option(QWidget *parent, OptionsModel &model, const QString &name, const QString &caption,
                     const QRect &at);
QLineEdit *text(QWidget *parent, OptionsModel &model, const QString &name, const QRect &at);
QLineEdit *passwordBox(QWidget *parent, OptionsModel &model, const QString &name, const QRect &at);
my_Combo *combo(QWidget *parent, OptionsModel &model, const QString &name, const QRect &at);
DMSlider *slider(QWidget *parent, OptionsModel &model, const QString &name, const QRect &at);
QListWidget *checkList(QWidget *parent, OptionsModel &model, const QString &name, const QRect &at);
// A label; bound to the holder of that name when the model has one.
QLabel *label(QWidget *parent, OptionsModel &model, const QString &name, const QString &caption, const QRect &at);
// A picture button; its caption follows the holder of that name when the model has one.
my_button *button(QWidget *parent, OptionsModel &model, const QString &name, const QString &caption, const QRect &at);
} // namespace PageKit
