#pragma once
// The plain settings structs of the engine's parts, made from the stored values (and, for the
// preview's overlay, from the overlay page's controls). The engine refreshes them after every
// load of the settings; the overlay values are made for each frame, as the page edits them.

#include "capture/CaptureSettings.h"
#include "capture/MotionDetector.h"
#include "capture/Overlays.h"
#include "capture/PictureSaving.h"
#include "server/ServerSettings.h"

CaptureSettings captureSettingsFromStore();
ServerSettings serverSettingsFromStore();
MotionSettings motionSettingsFromStore();
SavingSettings savingSettingsFromStore();
OverlaySettings overlaySettingsFromStore();
