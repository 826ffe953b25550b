/*
 * Runs each load step in order and asks Retry or Cancel for any step that reports an error.
 */
#include "mainwindow/LoadTrap.h"

#include "common/Prompts.h"

bool runLoadSteps(const QVector<LoadStep> &steps, Prompts &prompts)
{
    for (const LoadStep &step : steps) {
        // A step without a function counts as one that worked.
        const QString error = step.run ? step.run() : QString();
        if (error.isEmpty())
            continue;
        const PromptAnswer answer = prompts.ask(QStringLiteral("error: ") + error, PromptButtons::RetryCancel,
                                                PromptIcon::Critical);
        if (answer != PromptAnswer::Retry)
            return false;
    }
    return true;
}
