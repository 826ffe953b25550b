#pragma once
// Text drawn onto a picture in the kit's terms: a line height in pixels rather than a point
// size, a weight on the kit's 0..9 scale, an optional background colour and an opacity.

#include "imgx/ImgxStatus.h"

#include <QFont>
#include <QImage>
#include <QStringList>
#include <optional>

struct ImgxTextStyle {
    static constexpr int kWeightBold = 7;

    QRgb foreColor = 0xFF000000u;
    std::optional<QRgb> backColor;  // none: the picture shows between the letters
    int antialias = 1;              // 0 draws hard-edged glyphs, any other level smooth ones
    int heightPx = 16;              // the height of one text line
    QString face;                   // empty: the system's default face
    int weight = 0;                 // 0 normal; 1..9 thin to heavy, 7 bold
    bool italic = false;
    bool underline = false;
};

namespace imgx {

// The font whose line height (ascent plus descent) comes as near to style.heightPx as the
// face allows.
QFont fontForStyle(const ImgxTextStyle &style);

// Lines end at CR LF; a lone LF (what Linux text controls give) ends a line too.
QStringList splitTextLines(const QString &text);

// Draws the text with its top-left corner at (x, y); lines follow one line height apart.
// opacity 0..255. Where the picture has alpha the text makes it more opaque, never less.
ImgxStatus drawText(QImage &target, int x, int y, const QString &text, int opacity,
                    const ImgxTextStyle &style);

} // namespace imgx
