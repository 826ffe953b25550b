/*
 * Turns the viewer's prompt enums into a modal QMessageBox parented to m_owner, and Qt's pressed
 * button back into a PromptAnswer, so callers never deal with Qt's button values.
 */
#include "viewer/ViewerPrompts.h"

#include <QMessageBox>

PromptAnswer ViewerPrompts::ask(const QString &text, PromptButtons buttons, PromptIcon icon,
                                const QString &title)
{
    QMessageBox box(m_owner);
    // An empty title falls back to a fixed program title.
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("Imagoria") : title);
    box.setText(text);
    switch (icon) {
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case PromptIcon::None: break;
    }
    switch (buttons) {
    case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case PromptButtons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    }
    // exec blocks until the box is dismissed; any result not listed here, Cancel included, is
    // answered as Cancel.
    switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    default: return PromptAnswer::Cancel;
    }
}
