#pragma once
// The colorize arithmetic: hue, saturation and luminance in single precision, hue in sixths of
// the colour circle from -1 to 5 (0 red, 2 green, 4 blue). Every step is a float operation in
// the written order, so the bytes do not depend on how the loop is compiled.

#include <cstdint>

struct Hsl {
    float h = 0.0f;
    float s = 0.0f;
    float l = 0.0f;
};

// A grey colour (all channels equal) has hue 0 and saturation 0.
Hsl hslOfBytes(uint8_t red, uint8_t green, uint8_t blue);

struct ColorizeTarget {
    Hsl colour;
    bool applyHue = false;
    bool applySaturation = false;
    bool applyLuminance = false;
};

// Replaces the chosen components of every pixel of a row of 4-byte pixels by the colour's;
// hue and saturation only of pixels that are not grey. The fourth byte stays.
void colorizeRow(uint8_t *pixels, int count, const ColorizeTarget &target);
