#pragma once
// The fixed map from an effect number (1..14) to its filter and arguments. Effects run in
// ascending number, only when their flag is exactly 1; a failing effect is skipped. Some
// effects change the frame's size (mosaic crops, the drop shadow enlarges and adds alpha),
// which every later step sees.

#include "effects/EffectDef.h"
#include "imgx/ImgxImage.h"

// mode "X": the live frame with the saved table; "Y": the preview frame with the edited one.
// Returns the number of effects that ran.
int EffectFilterTable(ImgxImage &frame, const EffectTableType &table);
