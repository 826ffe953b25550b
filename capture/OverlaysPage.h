#pragma once
// The overlay page's list filling and font-style buttons, as pure functions over plain
// values: the page binds its widgets to what they return.

#include "effects/EffectDef.h"

#include <QFont>
#include <QStringList>
#include <QVector>
#include <array>

struct FontLists {
    QStringList cmbfontname;  // the font faces, in the system's order
    int fontIndex = -1;       // the face selected
    QStringList cmbFontSize;  // "6" .. "36"
    int sizeIndex = -1;       // the size selected: 12
};

// Fills the lists from the faces given. The face selected is "Arial"; where it is missing,
// its metric twin "Liberation Sans"; where that is missing too, the last face.
FontLists FillFontLists(const QStringList &families);
// The same with the faces the system offers.
FontLists FillFontLists();

struct OverlayListItems {
    QStringList captions;
    QVector<bool> ticked;
    int currentIndex = 0;
};

// Picture overlay, text overlay, then the effects 1.. of the table in number order.
OverlayListItems FillOverlayList(const QString &PicOverlayCaption, const QString &TextOverlayCaption,
                                 int PicOverlayOn, int TextOverlayOn,
                                 const EffectTableType &EffectTable);

// The state of the three font-style buttons (0 bold, 1 italic, 2 underline): the button
// colour shows the state and FontEffectEdit keeps it; Labelfont is the sample label's font.
struct FontEffectButtons {
    static constexpr qint64 kOnColour = 16576;      // RGB(192, 64, 0)
    static constexpr qint64 kOffColour = 0xFFFFFF;  // white

    std::array<qint64, 3> font_effect{kOffColour, kOffColour, kOffColour};
    std::array<int, 3> FontEffectEdit{};
    QFont Labelfont;
};

// Switches the style of that index: a white button turns on, any other colour turns off.
// False for an index outside 0..2 (nothing changes); after a change the caller redraws the
// preview's text handle, blinking.
bool ToggleFontEffect(int index, FontEffectButtons &buttons);
