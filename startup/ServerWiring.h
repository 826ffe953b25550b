#pragma once
// Ties the main window's engine hooks to the server engine: capture, the driver list, the
// frame grab, the picture buffer, the viewer table and the lists the load fills.

#include "mainwindow/MainHooks.h"

class ServerEngine;

namespace ServerWiring {

void wire(MainHooks &hooks, ServerEngine &engine);

} // namespace ServerWiring
