#pragma once
// Ties the set-up wizard to the server engine: the driver list and the capture control, the
// two test pictures, the on-line check, the address look-ups, the save and `wizardexit`.

#include "startup/WizardFlow.h"

class ServerEngine;

namespace WizardWiring {

WizardHooks hooks(ServerEngine &engine);

} // namespace WizardWiring
