#pragma once
// Flags that the slider keeps as text: written as "True"/"False", read back from the words of
// either shipped language in any case, or from a number (0 false, anything else true).

#include <QString>
#include <optional>

std::optional<bool> flagFromText(const QString &text);
QString textFromFlag(bool flag);
