#pragma once
// Questions and message boxes go through this interface so that the engine never opens a
// window itself and no test blocks on a modal box. The program installs a widget-based
// implementation; tests install ScriptedPrompts.

#include <QList>
#include <QString>
#include <QStringList>

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };
enum class PromptIcon { None, Information, Warning, Critical, Question };

class Prompts {
public:
    virtual ~Prompts() = default;
    virtual PromptAnswer ask(const QString &text, PromptButtons buttons,
                             PromptIcon icon = PromptIcon::None, const QString &title = {}) = 0;
    void inform(const QString &text, const QString &title = {})
    {
        ask(text, PromptButtons::Ok, PromptIcon::Information, title);
    }
};

// Answers from a queue and records every question; with the queue empty it answers the
// safe choice (No, Cancel or Ok). Used when no window is there and by tests.
class ScriptedPrompts : public Prompts {
public:
    PromptAnswer ask(const QString &text, PromptButtons buttons, PromptIcon icon = PromptIcon::None,
                     const QString &title = {}) override
    {
        Q_UNUSED(icon);
        Q_UNUSED(title);
        asked << text;
        if (!answers.isEmpty())
            return answers.takeFirst();
        switch (buttons) {
        case PromptButtons::Ok: return PromptAnswer::Ok;
        case PromptButtons::YesNo:
        case PromptButtons::YesNoCancel: return PromptAnswer::No;
        default: return PromptAnswer::Cancel;
        }
    }
    QList<PromptAnswer> answers;
    QStringList asked;
};
