#pragma once
// The text overlay stage of ApplyOverlays, for the live frame and for the preview.

#include "capture/Overlays.h"

namespace overlays {

// Each returns the last failing step's status; the steps after a failure still run, and a
// setting that fails keeps the value the object had before.
ImgxStatus textOverlayX(ImgxImage &target, const OverlaySavedValues &saved,
                        const OverlayEnvironment &environment);
ImgxStatus textOverlayY(ImgxImage &target, const OverlayEditedValues &edited,
                        const OverlayEnvironment &environment);

} // namespace overlays
