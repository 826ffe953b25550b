#pragma once
// Services that work on windows: locking all controls of a window while a request runs, the
// closing animation, and the folder dialog.

#include <QString>

class QWidget;

// Disables every named control of the form except the option frames (names beginning
// "Frame"); controls that were disabled already are marked with the dynamic property "Tag" = "1".
// A busy flag handed by the caller (the program's UiBusy) is held true while the controls are
// walked and then given back its value.
void LockForm(QWidget *form, bool *busyFlag = nullptr);
// Re-enables what LockForm disabled and sets every control's "Tag" to "0".
void UnlockForm(QWidget *form, bool *busyFlag = nullptr);
// Shrinks a visible window towards the centre of its screen, first to a line, then to a short
// line, yielding to the event loop between the steps.
void CollapseWindow(QWidget *form);
// The folder the user chose, or empty when the dialog was cancelled. flags are accepted for
// the callers' sake: the dialog only ever offers file-system folders.
QString BrowseForFolder(QWidget *owner, const QString &title, int flags = 1);
