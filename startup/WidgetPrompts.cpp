/*
 * Maps the program's prompt enums onto a QMessageBox and back. ask builds a modal box that stays
 * on top of other windows, runs it and turns the pressed button into a PromptAnswer.
 */
#include "startup/WidgetPrompts.h"

#include <QMessageBox>

namespace {
QMessageBox::StandardButtons standardButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok: return QMessageBox::Ok;
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    // A value outside the listed cases falls back to a single Ok button.
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

PromptAnswer answerOf(int button)
{
    switch (button) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    // Cancel and every other button value give Cancel.
    default: return PromptAnswer::Cancel;
    }
}
} // namespace

PromptAnswer WidgetPrompts::ask(const QString &text, PromptButtons buttons, PromptIcon icon, const QString &title)
{
    // An empty title falls back to the program's fixed title.
    QMessageBox box(boxIcon(icon), title.isEmpty() ? QStringLiteral("Corvala J9") : title, text,
                    standardButtons(buttons));
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return answerOf(box.exec());
}
