#pragma once
// The effects of the imaging component that change the picture's shape. DropShadow puts the
// picture on a larger canvas beside an offset, blurred shadow of its opaque parts; the result
// has an alpha channel, and its matte colour becomes the shadow colour, so that a JPEG of it
// shows the shadow on its own colour as a viewer would expect.

#include "effects/ImgxKit.h"

class ImgxEffects : public ImgxKit {
public:
    using ImgxKit::ImgxKit;

    KitError DropShadow(int32_t offsetX = 10, int32_t offsetY = 10, uint32_t shadowColor = 0,
                        uint8_t opacity = 127, int32_t blurLevel = 255,
                        const QString &undoText = {});

    // The free margin on the side the shadow points to: 0, 3, 5 or 7 pixels.
    static int shadowMargin(int32_t blurLevel);
};
