/*
 * Builds the plain values behind the overlay page's widgets: the font face and size lists, the
 * overlay list rows, and the toggling of the three font-style buttons along with the sample
 * label's font. The argument-free FillFontLists gathers the system's non-private families and
 * passes them to the overload that picks the defaults.
 */
#include "capture/OverlaysPage.h"

#include <QFontDatabase>

namespace {

constexpr int kSmallestSize = 6;
constexpr int kLargestSize = 36;
// Sizes run from 6 to 36 in steps of one, 31 entries in all, so index 6 is the size 12.
constexpr int kDefaultSizeIndex = 6;  // the size 12

// When neither face is present the last index is taken, which is -1, no selection, for an empty
// list.
int defaultFontIndex(const QStringList &families)
{
    int index = int(families.indexOf(QStringLiteral("Arial")));
    if (index < 0)
        index = int(families.indexOf(QStringLiteral("Liberation Sans")));
    if (index < 0)
        index = int(families.size()) - 1;
    return index;
}

void setLabelStyle(QFont &font, int index, bool on)
{
    // Any index other than 0 or 1 sets underline; ToggleFontEffect passes only 0..2.
    switch (index) {
    case 0: font.setBold(on); break;
    case 1: font.setItalic(on); break;
    default: font.setUnderline(on); break;
    }
}

} // namespace

FontLists FillFontLists(const QStringList &families)
{
    FontLists lists;
    lists.cmbfontname = families;
    lists.fontIndex = defaultFontIndex(families);
    for (int size = kSmallestSize; size <= kLargestSize; ++size)
        lists.cmbFontSize << QString::number(size);
    lists.sizeIndex = kDefaultSizeIndex;
    return lists;
}

FontLists FillFontLists()
{
    QStringList families;
    for (const QString &family : QFontDatabase::families()) {
        if (!QFontDatabase::isPrivateFamily(family))
            families << family;
    }
    return FillFontLists(families);
}

OverlayListItems FillOverlayList(const QString &PicOverlayCaption, const QString &TextOverlayCaption,
                                 int PicOverlayOn, int TextOverlayOn,
                                 const EffectTableType &EffectTable)
{
    OverlayListItems items;
    items.captions << PicOverlayCaption << TextOverlayCaption;
    items.ticked << (PicOverlayOn != 0) << (TextOverlayOn != 0);
    // The table is 1-based, so slot 0 is skipped and effect k lands on row k + 1, after the two
    // overlay rows.
    for (qsizetype k = 1; k < EffectTable.size(); ++k) {
        items.captions << EffectTable[k].caption;
        items.ticked << (EffectTable[k].enabled != 0);
    }
    items.currentIndex = 0;
    return items;
}

bool ToggleFontEffect(int index, FontEffectButtons &buttons)
{
    if (index < 0 || index > 2)
        return false;
    // The button colour is the state. White means off, so the style turns on; kOnColour or any
    // other colour turns it off, and the edit flag and label style follow.
    const bool turnOn = buttons.font_effect[size_t(index)] == FontEffectButtons::kOffColour;
    buttons.font_effect[size_t(index)] =
        turnOn ? FontEffectButtons::kOnColour : FontEffectButtons::kOffColour;
    buttons.FontEffectEdit[size_t(index)] = turnOn ? 1 : 0;
    setLabelStyle(buttons.Labelfont, index, turnOn);
    return true;
}
