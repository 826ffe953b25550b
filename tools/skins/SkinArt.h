#pragma once
// One drawing function per group of pictures; each returns a null image for names it does not
// draw, so main() can ask them in turn.

#include <QImage>
#include <string_view>

QImage mainWindowArt(std::string_view name, int w, int h);
QImage buttonArt(std::string_view name, int w, int h);
QImage controlArt(std::string_view name, int w, int h);
QImage noticeArt(std::string_view name, int w, int h);
