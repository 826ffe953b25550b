#pragma once
// The viewer's questions and message boxes as modal Qt message boxes over its window.

#include "common/Prompts.h"

class QWidget;

class ViewerPrompts : public Prompts {
public:
    explicit ViewerPrompts(QWidget *owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget *owner) { m_owner = owner; }
    PromptAnswer ask(const QString &text, PromptButtons buttons, PromptIcon icon = PromptIcon::None,
                     const QString &title = {}) override;

private:
    QWidget *m_owner;
};
