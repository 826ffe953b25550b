/*
 * Helper functions each make one widget on an option page, name it after its control, place it,
 * style it and bind it to that control's holder through OptionBinding. followCaption also takes a
 * caption from section "Program" of the language texts, and applies it again on every
 * languageLoaded. check, option, text, passwordBox, combo, slider and checkList take their holder
 * from model.c(name). group, label and button look their holder up with find and bind only when
 * one exists. styleSheet gives the stylesheet shared by the pages.
 */
#include "mainwindow/options/PageKit.h"

#include "common/LanguageKeys.h"
#include "common/OptionsModel.h"
#include "common/SettingsStore.h"
#include "controls/DMSlider.h"
#include "controls/SkinPictures.h"
#include "controls/my_Combo.h"
#include "controls/my_button.h"
#include "mainwindow/SkinFolder.h"
#include "mainwindow/ProgramTexts.h"
#include "mainwindow/SkinPalette.h"
#include "mainwindow/options/OptionBinding.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <utility>

namespace PageKit {

namespace {
// A widget of the page, named after its control and placed.
template <class W>
W *place(W *w, const QString &name, const QRect &at)
{
    // The object name is the control name, which the model and the hover help match against.
    w->setObjectName(name);
    w->setGeometry(at);
    return w;
}

// A new widget of the page, made with the given arguments before its parent.
template <class W, class... Args>
W *placed(QWidget *parent, const QString &name, const QRect &at, Args &&...args)
{
    // The arguments come before the parent, as in QCheckBox(caption, parent).
    return place(new W(std::forward<Args>(args)..., parent), name, at);
}
} // namespace

void followCaption(QObject *owner, OptionsModel &model, const QString &control,
                   std::function<void(const QString &)> show)
{
    const QString key = LanguageKeys::pageCaptionKey(control);
    auto apply = [key, show = std::move(show)] {
        // The text is trimmed; an empty or blank entry leaves the current caption as it is.
        const QString t = settings().texts.text(QStringLiteral("Program"), key).trimmed();
        if (!t.isEmpty())
            show(t);
    };
    apply();
    // With owner as context, the connection ends when the widget is destroyed.
    QObject::connect(&model, &OptionsModel::languageLoaded, owner, apply);
}

void followCaption(QWidget *widget, OptionsModel &model, const QString &control)
{
    std::function<void(const QString &)> show;
    // my_button is tried before QAbstractButton so its own setCaption is used. A widget of none of
    // these types gets no caption following.
    if (auto *g = qobject_cast<QGroupBox *>(widget))
        show = [g](const QString &t) { g->setTitle(t); };
    else if (auto *b = qobject_cast<my_button *>(widget))
        show = [b](const QString &t) { b->setCaption(t); };
    else if (auto *a = qobject_cast<QAbstractButton *>(widget))
        show = [a](const QString &t) { a->setText(t); };
    else if (auto *l = qobject_cast<QLabel *>(widget))
        show = [l](const QString &t) { l->setText(t); };
    else
        return;
    // A widget can get captions from both its holder and the language text; the one set last
    // shows.
    followCaption(widget, model, control, std::move(show));
}

QString styleSheet()
{
    // All page colours and fonts live in this one string.
    return QStringLiteral(
        "QWidget { font: 11px 'Liberation Sans'; color: #E6EDF3; }"
        "QGroupBox { border: 1px solid #3A4757; border-radius: 4px; margin-top: 7px; background: transparent; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: #4FE0D2; }"
        "QCheckBox, QRadioButton { background: transparent; spacing: 5px; }"
        "QCheckBox:disabled, QRadioButton:disabled, QLabel:disabled { color: #5D6B7B; }"
        "QCheckBox::indicator, QRadioButton::indicator { width: 11px; height: 11px; border: 1px solid #8A9AAD;"
        " background: #161C24; }"
        "QRadioButton::indicator { border-radius: 6px; }"
        "QCheckBox::indicator:checked, QRadioButton::indicator:checked { background: #1FB5A8; }"
        "QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-color: #3A4757; }"
        "QLineEdit, QListWidget, QPlainTextEdit { background: #161C24; border: 1px solid #3A4757; color: #E6EDF3;"
        " selection-background-color: #127A72; }"
        "QLineEdit:disabled, QListWidget:disabled { color: #5D6B7B; background: #1F2731; }"
        "QLabel { background: transparent; }"
        "QToolButton { background: #2A3441; border: 1px solid #3A4757; color: #E6EDF3; }"
        "QToolButton:disabled { color: #5D6B7B; }"
        "QScrollBar:vertical { background: #161C24; width: 12px; border: 1px solid #3A4757; }"
        "QScrollBar::handle:vertical { background: #3A4757; min-height: 16px; border-radius: 3px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
        "QTabBar::tab { background: #1F2731; color: #8A9AAD; border: 1px solid #3A4757; padding: 3px 12px;"
        " border-top-left-radius: 4px; border-top-right-radius: 4px; }"
        "QTabBar::tab:selected { background: #2A3441; color: #4FE0D2; }");
}

QGroupBox *group(QWidget *parent, OptionsModel &model, const QString &name, const QString &caption, const QRect &at)
{
    // The caption argument is trimmed, as the holder's caption is.
    auto *g = placed<QGroupBox>(parent, name, at, caption.trimmed());
    if (OptionControl *c = model.find(name)) {
        // A non-blank holder caption replaces the argument.
        if (!c->caption().trimmed().isEmpty())
            g->setTitle(c->caption().trimmed());
        QObject::connect(c, &OptionControl::captionChanged, g, [g](const QString &t) {
            if (!t.trimmed().isEmpty())
                g->setTitle(t.trimmed());
        });
        OptionBinding::bindState(g, *c);
    }
    followCaption(g, model, name);
    return g;
}

QCheckBox *check(QWidget *parent, OptionsModel &model, const QString &name, const QString &caption, const QRect &at)
{
    auto *b = placed<QCheckBox>(parent, name, at, caption);
    // The holder's caption, when present, replaces the argument caption.
    OptionBinding::bindCheck(b, model.c(name));
    followCaption(b, model, name);
    return b;
}

QRadioButton *option(QWidget *parent, OptionsModel &model, const QString &name, const QString &caption,
                     const QRect &at)
{
    auto *b = placed<QRadioButton>(parent, name, at, caption);
    OptionBinding::bindOption(b, model.c(name));
    followCaption(b, model, name);
    return b;
}

QLineEdit *text(QWidget *parent, OptionsModel &model, const QString &name, const QRect &at)
{
    auto *e = placed<QLineEdit>(parent, name, at);
    // No caption following, because a line edit has none.
    OptionBinding::bindText(e, model.c(name));
    return e;
}

QLineEdit *passwordBox(QWidget *parent, OptionsModel &model, const QString &name, const QRect &at)
{
    auto *e = placed<QLineEdit>(parent, name, at);
    OptionBinding::bindPassword(e, model.c(name));
    // The word that stands for a stored password follows the language, as the captions do.
    QObject::connect(&model, &OptionsModel::languageLoaded, e, [e] {
        // The placeholder is renewed only while it is set, that is while a stored hash stands for
        // the password; an empty one stays empty.
        if (!e->placeholderText().isEmpty())
            e->setPlaceholderText(ProgramTexts::unchangedPassword());
    });
    return e;
}

my_Combo *combo(QWidget *parent, OptionsModel &model, const QString &name, const QRect &at)
{
    // A restyled skin's drop-down button replaces the built-in one.
    auto *c = place(new my_Combo(parent, programSkinFolder()), name, at);
    // Colours are set before binding, so the first fill already uses them.
    c->setBackColor(SkinPalette::Ink);
    c->setFontColor(SkinPalette::Text);
    c->setFontDisabledColor(SkinPalette::TextMuted);
    // The pages' lists offer a choice only: typing would run the choice's handler per key.
    c->textBox()->setReadOnly(true);
    OptionBinding::bindCombo(c, model.c(name));
    return c;
}

DMSlider *slider(QWidget *parent, OptionsModel &model, const QString &name, const QRect &at)
{
    // A restyled skin's slider knob replaces the built-in one.
    auto *s = place(new DMSlider(parent, programSkinFolder()), name, at);
    // The slider shows no caption of its own.
    s->setCaption(QString());
    s->setBackColor(SkinPalette::Ink);
    s->setPicture(loadSkinPicture("slider_back.png", programSkinFolder()));
    // The picture stretches to the slider's size.
    s->setStrechPicture(QStringLiteral("true"));
    OptionBinding::bindSlider(s, model.c(name));
    return s;
}

QListWidget *checkList(QWidget *parent, OptionsModel &model, const QString &name, const QRect &at)
{
    auto *l = placed<QListWidget>(parent, name, at);
    OptionBinding::bindCheckList(l, model.c(name));
    return l;
}

QLabel *label(QWidget *parent, OptionsModel &model, const QString &name, const QString &caption, const QRect &at)
{
    auto *l = placed<QLabel>(parent, name, at, caption);
    if (OptionControl *c = model.find(name)) {
        OptionBinding::bindCaption(l, *c);
        OptionBinding::bindState(l, *c);
    }
    followCaption(l, model, name);
    return l;
}

my_button *button(QWidget *parent, OptionsModel &model, const QString &name, const QString &caption, const QRect &at)
{
    // my_button takes no caption in its constructor; the caption is set below.
    auto *b = placed<my_button>(parent, name, at);
    b->setPicture(loadSkinPicture("dlg_button.png", programSkinFolder()));
    b->setOverPicture(loadSkinPicture("dlg_button_hell.png", programSkinFolder()));
    b->setDownPicture(loadSkinPicture("dlg_button_gedr.png", programSkinFolder()));
    b->setDisabledPicture(loadSkinPicture("dlg_button_disabled.png", programSkinFolder()));
    b->setTransColor(QColor(255, 0, 255));
    b->setNewTransColor(SkinPalette::SlateRaised);
    // The argument caption is the fallback; a holder caption and then the language text may
    // replace it.
    b->setCaption(caption);
    if (OptionControl *c = model.find(name)) {
        OptionBinding::bindCaption(b, *c);
        OptionBinding::bindState(b, *c);
    }
    followCaption(b, model, name);
    return b;
}

} // namespace PageKit
