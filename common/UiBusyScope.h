#pragma once
// Holds UiBusy for the length of a handler and gives back the value it found, so that a
// nested handler does not clear the flag under its caller and every way out ends the hold.

#include "common/AppState.h"

class UiBusyScope {
public:
    UiBusyScope() : m_saved(app().flags.UiBusy) { app().flags.UiBusy = true; }
    ~UiBusyScope() { app().flags.UiBusy = m_saved; }
    UiBusyScope(const UiBusyScope &) = delete;
    UiBusyScope &operator=(const UiBusyScope &) = delete;

private:
    bool m_saved;
};
