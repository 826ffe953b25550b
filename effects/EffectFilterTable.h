#pragma once
// The fixed map from an effect number (1..14) to its filter and arguments. Effects run in
// ascending number, only when their flag is exactly 1; a failing effect is skipped and the
// frame stays as the effects before it left it. Some effects change the frame's size (mosaic
// crops to whole blocks, the drop shadow adds 13 pixels each way and an alpha channel), which
// every later step sees.

#include "effects/EffectDef.h"
#include "effects/EffectWorkspace.h"
#include "effects/KitError.h"
#include "imgx/ImgxImage.h"

// mode "X": the live frame with the saved table; "Y": the preview frame with the edited one;
// the caller passes the matching table and frame. Any other mode (compared exactly) applies
// nothing. Returns the number of effects that ran without error. The workspace keeps buffers
// between frames; by default the calling thread's.
int EffectFilterTable(ImgxImage &frame, const EffectTableType &table,
                      const QString &mode = QStringLiteral("X"), EffectWorkspace *workspace = nullptr);

// Applies row n of the map to the frame with entry n's parameter values, whatever its flag.
// A parameter the row needs that the entry does not have fails with code 5; numbers without
// a row do nothing and succeed.
KitError applyEffect(int number, ImgxImage &frame, const EffectDef &effect,
                     EffectWorkspace *workspace = nullptr);

constexpr int kEffectRows = 14;
