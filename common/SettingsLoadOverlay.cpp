// The overlay part of LoadSettings: the text and picture overlays, the overlay list's ticks and
// the edited twins.

#include "common/AppState.h"
#include "common/FileTests.h"
#include "common/Numbers.h"
#include "common/Settings.h"
#include "common/SettingsCodec.h"
#include "common/SettingsRowLoader.h"
#include "common/SettingsStore.h"


using SettingsRowLoader::load;
using SettingsRowLoader::read;

namespace {

const QString kOverlay = QStringLiteral("Overlay");
constexpr uint32_t kEffectOnColour = j9::rgbToBgr(192, 64, 0);  // 16576
constexpr uint32_t kWhite = 0xFFFFFF;

OptionControl &c(const QString &name) { return settings().model().c(name); }

// With no stored height, the Labelfont height in twips is turned into pixels, so 180 twips at 15
// twips per pixel gives 12. A height outside the 16-bit range leaves TextLineHeight as it was.
void loadLineHeight()
{
    SettingsMirror &m = settings().mirror;
    const QString raw = read(kOverlay, QStringLiteral("fontheight"));
    long long height = 0;
    if (raw.isEmpty())
        height = j9::roundToInt(c(QStringLiteral("Labelfont")).heightTwips() / settings().hooks.twipsPerPixelX());
    else
        height = SettingsCodec::lenient(raw);
    if (const auto v = SettingsCodec::fit16(height))
        m.TextLineHeight = *v;
}

void loadFontEffects()
{
    // Effects 0 to 2 each have their own key. An absent key leaves that swatch's fill as it was,
    // and a present one paints the on colour or white.
    for (int i = 0; i <= 2; ++i) {
        if (load(kOverlay, QStringLiteral("fonteffect%1").arg(i)).isEmpty())
            continue;
        const bool on = settings().mirror.FontEffect[i] != 0;
        settings().model().at(QStringLiteral("font_effect"), i).setFillColor(on ? kEffectOnColour : kWhite);
    }
}

void loadTextLook()
{
    SettingsMirror &m = settings().mirror;
    // The slider is moved only when its value differs from the loaded one.
    if (!load(kOverlay, QStringLiteral("txt_alpha")).isEmpty() && c(QStringLiteral("txt_opaciti_slider")).value() != m.TextAlpha)
        c(QStringLiteral("txt_opaciti_slider")).setValue(m.TextAlpha);
    // The checkbox follows only a stored 0 or 1. Any other number stays in the mirror and leaves
    // the box alone.
    if (!load(kOverlay, QStringLiteral("txt_antialias")).isEmpty() && (m.TextAntialias == 0 || m.TextAntialias == 1)
        && c(QStringLiteral("chkAntialias")).intValue() != m.TextAntialias)
        c(QStringLiteral("chkAntialias")).setValue(m.TextAntialias);
}

void loadOverlayPicture()
{
    SettingsMirror &m = settings().mirror;
    const QString raw = read(kOverlay, QStringLiteral("picture"));
    if (raw.isEmpty())
        return;
    m.OverlayPicture = raw;
    // A stored picture that no longer exists is replaced by the Overlay.jpg beside the program
    // before the path is shown and imported.
    if (!FileExists(raw))
        m.OverlayPicture = app().AppPath + QStringLiteral("/Overlay/Overlay.jpg");
    c(QStringLiteral("picoverlay")).setText(m.OverlayPicture);
    settings().hooks.importOverlayPicture(m.OverlayPicture);
}

void tickOverlayList()
{
    OptionControl &list = c(QStringLiteral("ov_check_list"));
    if (list.count() < 1)
        return;
    const SettingsMirror &m = settings().mirror;
    list.setTicked(0, m.PicOverlayOn != 0);
    list.setTicked(1, m.TextOverlayOn != 0);
    // Row 0 is the picture overlay and row 1 the text overlay. Effect table entry n ticks row n+1,
    // stopping at EffectCount or the table's end. With EffectCount 3 and a table of size 3, rows 2
    // and 3 are ticked from entries 1 and 2.
    for (int n = 1; n <= m.EffectCount && n < m.EffectTable.size(); ++n)
        list.setTicked(n + 1, m.EffectTable.at(n).enabled != 0);
}

} // namespace

namespace SettingsLoad {

void loadOverlay()
{
    for (const char *key : {"ov_text", "text", "txt_top", "txt_left", "txtsize"})
        load(kOverlay, QLatin1String(key));
    loadLineHeight();
    load(kOverlay, QStringLiteral("txtface"));
    loadFontEffects();
    loadTextLook();
    load(kOverlay, QStringLiteral("ov_picture"));
    loadOverlayPicture();
    for (const char *key : {"pictranscolor", "pic_top", "pic_left"})
        load(kOverlay, QLatin1String(key));
    tickOverlayList();
    for (const char *key : {"Check_Transparentcolor", "Check_Opacity", "Opaciti_Slider", "Check_Alpha0", "Check_Alpha1",
                            "Check_Alpha2", "Check_Alpha3", "alphacolor", "fontcolor", "fontbackcolor", "istfontbackcolor"})
        load(kOverlay, QLatin1String(key));
    // This runs last so the twins copy the values loaded by every step above, including the
    // colours from the final loop.
    equaliseEditTwins();
}

// Whatever the file held, the edited overlay equals the saved one after a load: the preview
// must not keep showing edits that were neither saved nor wanted.
void equaliseEditTwins()
{
    SettingsMirror &m = settings().mirror;
    m.PicLeftEdit = m.PicLeft;
    m.PicTopEdit = m.PicTop;
    m.TextLeftEdit = m.TextLeft;
    m.TextTopEdit = m.TextTop;
    m.TransColorEdit = m.TransColor;
    m.AlphaColorEdit = m.AlphaColor;
    m.FontColorEdit = m.FontColor;
    m.FontBackColorEdit = m.FontBackColor;
    m.FontBackOnEdit = m.FontBackOn;
    m.TextAlphaEdit = m.TextAlpha;
    m.TextAntialiasEdit = m.TextAntialias;
    // The whole effect array is copied at once, so all three edited effects match the loaded ones.
    m.FontEffectEdit = m.FontEffect;
}

} // namespace SettingsLoad
