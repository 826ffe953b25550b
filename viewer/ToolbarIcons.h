#pragma once
// The pictures of the five toolbar buttons, drawn in code in the toolbar's light grey so they
// stand out on its dark blue: Open, Delete, Refresh, Edit and Slide Show.

#include <QIcon>

enum class ToolbarIcon { Open, Delete, Refresh, Edit, Play };

QIcon toolbarIcon(ToolbarIcon which);
