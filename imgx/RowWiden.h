#pragma once
// 24-bit BGR rows widened to 32-bit BGRA words (alpha 0xFF), by our own loop: QImage's own
// conversion hands a picture of a camera's size to Qt's thread pool and wakes its threads for
// every frame. On a processor with AVX-512 VBMI sixteen pixels go at once; every path makes
// the same words.

#include <QImage>
#include <cstdint>

namespace imgx {

void widenRow24(const uint8_t *src, uint32_t *dst, int width);

// The Format_RGB32 copy of a Format_BGR888 picture.
QImage widenBgr888(const QImage &source);

} // namespace imgx
