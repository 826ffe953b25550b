#pragma once
// The folder of skin pictures that the windows hand their skinned controls.

#include <QString>

// The program folder's "Bitmaps", where a user's restyled skin wins over the controls' built-in
// pictures; empty while there is no program folder, so the controls use their built-in copy.
QString programSkinFolder();
