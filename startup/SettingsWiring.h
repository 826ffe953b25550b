#pragma once
// The main window's hooks into the settings: the load and save, the option controls the first
// run fills, the stored values the life cycle reads, and the defaults of the scripts page (the
// listing page's own default buttons, ListingPage::fillDefault).

#include "mainwindow/MainHooks.h"

class Speech;

namespace SettingsWiring {
// Fills the settings-related hooks of hooks; speech takes the loaded voice and switch.
void wire(MainHooks &hooks, Speech &speech);
} // namespace SettingsWiring
