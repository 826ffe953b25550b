#pragma once
// The program's questions and message boxes as modal Qt message boxes.

#include "common/Prompts.h"

class WidgetPrompts : public Prompts {
public:
    PromptAnswer ask(const QString &text, PromptButtons buttons, PromptIcon icon = PromptIcon::None,
                     const QString &title = {}) override;
};
