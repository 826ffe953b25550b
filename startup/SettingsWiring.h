#pragma once
// The main window's hooks into the settings: the load and save, the option controls the first
// run fills, the stored values the life cycle reads, and the defaults of the scripts page.

#include "mainwindow/MainHooks.h"

class Speech;

namespace SettingsWiring {
// Fills the settings-related hooks of hooks; speech takes the loaded voice and switch.
void wire(MainHooks &hooks, Speech &speech);
// The scripts page's default boxes (0 and 1: the listing service's addresses, 2, 3 and 5: the
// shipped pages); returns the box it filled, empty for another index.
QString high_default_btn_Click(int index);
} // namespace SettingsWiring
