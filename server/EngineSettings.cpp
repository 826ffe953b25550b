/*
 * Copies the shared settings mirror into the settings struct of each engine part. Every function
 * reads the global settings afresh, so the values are those of the store at the time of the call.
 * The overlay settings draw on three sources: the saved overlay values, their edited twins in the
 * mirror, and the live state of the overlay page's controls, which are looked up by name in the
 * settings model.
 */
#include "server/EngineSettings.h"

#include "common/SettingsStore.h"

namespace {

const SettingsMirror &mirror() { return settings().mirror; }
OptionControl &c(const QString &name) { return settings().model().c(name); }

// Copies the saved overlay values field by field; a field added to OverlaySavedValues is not
// filled unless it is copied here.
OverlaySavedValues savedOverlay(const SettingsMirror &m)
{
    OverlaySavedValues s;
    s.PicOverlayOn = m.PicOverlayOn;
    s.PicLeft = m.PicLeft;
    s.PicTop = m.PicTop;
    s.PicOpacityOn = m.PicOpacityOn;
    s.PicOpacity = m.PicOpacity;
    s.PicTransOn = m.PicTransOn;
    s.TransColor = m.TransColor;
    s.PicAlphaFlags = m.PicAlphaFlags;
    s.AlphaColor = m.AlphaColor;
    s.TextOverlayOn = m.TextOverlayOn;
    s.OverlayText = m.OverlayText;
    s.TextLeft = m.TextLeft;
    s.TextTop = m.TextTop;
    s.FontColor = m.FontColor;
    s.FontBackOn = m.FontBackOn;
    s.FontBackColor = m.FontBackColor;
    s.TextLineHeight = m.TextLineHeight;
    s.TextFace = m.TextFace;
    s.FontEffect = m.FontEffect;
    s.TextAlpha = m.TextAlpha;
    s.TextAntialias = m.TextAntialias;
    return s;
}

// Fills e in place rather than returning a struct, because overlayPageControls then adds further
// fields to the same struct.
void editedTwins(const SettingsMirror &m, OverlayEditedValues &e)
{
    e.PicLeftEdit = m.PicLeftEdit;
    e.PicTopEdit = m.PicTopEdit;
    e.TextLeftEdit = m.TextLeftEdit;
    e.TextTopEdit = m.TextTopEdit;
    e.TransColorEdit = m.TransColorEdit;
    e.AlphaColorEdit = m.AlphaColorEdit;
    e.FontColorEdit = m.FontColorEdit;
    e.FontBackOnEdit = m.FontBackOnEdit;
    e.FontBackColorEdit = m.FontBackColorEdit;
    e.FontEffectEdit = m.FontEffectEdit;
    e.TextAlphaEdit = m.TextAlphaEdit;
    e.TextAntialiasEdit = m.TextAntialiasEdit;
}

void overlayPageControls(OverlayEditedValues &e)
{
    const OptionControl &list = c(QStringLiteral("ov_check_list"));
    // Cleared first, so the list holds exactly one tick state for each list entry, index for
    // index.
    e.ov_check_list.clear();
    for (int i = 0; i < list.count(); ++i)
        e.ov_check_list.append(list.isTicked(i));
    e.picoverlay = c(QStringLiteral("picoverlay")).text();
    e.Check_Opacity = c(QStringLiteral("Check_Opacity")).intValue();
    e.Opaciti_Slider = c(QStringLiteral("Opaciti_Slider")).value();
    e.Check_Transparentcolor = c(QStringLiteral("Check_Transparentcolor")).intValue();
    // Check_Alpha is an indexed control array, read member by member through at(name, i); the loop
    // reads its first four members.
    for (int i = 0; i < 4; ++i)
        e.Check_Alpha[size_t(i)] = settings().model().at(QStringLiteral("Check_Alpha"), i).intValue();
    e.txtoverlay = c(QStringLiteral("txtoverlay")).text();
    e.LabelfontHeightTwips = c(QStringLiteral("Labelfont")).heightTwips();
    // The sample label shows the face chosen in the font list.
    e.LabelfontName = c(QStringLiteral("cmbfontname")).text();
}

} // namespace

CaptureSettings captureSettingsFromStore()
{
    const SettingsMirror &m = mirror();
    CaptureSettings s;
    s.Preview = m.Preview;
    s.Framerate = m.Framerate;
    s.ShowMessages = m.ShowMessages;
    s.SavePicture = m.SavePicture;
    s.Movement = m.Movement;
    // A table of 15 entries or fewer leaves the drop shadow off (0) instead of reading past its
    // end.
    s.DropShadowEnabled = m.EffectTable.size() > 14 ? m.EffectTable.at(14).enabled : 0;
    return s;
}

ServerSettings serverSettingsFromStore()
{
    const SettingsMirror &m = mirror();
    ServerSettings s;
    s.PicBufferCount = m.PicBufferCount;
    s.MinCaptureInterval = m.MinCaptureInterval;
    s.MaxCaptureInterval = m.MaxCaptureInterval;
    s.HighPerfCam = m.HighPerfCam;
    s.UserTracker = m.UserTracker;
    s.UserSound = m.UserSound;
    s.PicLimit = m.PicLimit;
    s.PicLimitCount = m.PicLimitCount;
    s.FastHtmlFile = m.FastHtmlFile;
    return s;
}

MotionSettings motionSettingsFromStore()
{
    const SettingsMirror &m = mirror();
    MotionSettings s;
    s.SavePicture = m.SavePicture;
    s.MovementPerCent = m.MovementPerCent;
    s.MovementSound = m.MovementSound;
    return s;
}

SavingSettings savingSettingsFromStore()
{
    const SettingsMirror &m = mirror();
    SavingSettings s;
    s.DeletePicture = m.DeletePicture;
    s.PictureCount = m.PictureCount;
    s.SavePath = m.SavePath;
    s.ShowMessages = m.ShowMessages;
    // Unlike the other fields, this message text comes from the program's text table rather than
    // from the mirror.
    s.soundMissingText = settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler4"));
    return s;
}

OverlaySettings overlaySettingsFromStore()
{
    const SettingsMirror &m = mirror();
    OverlaySettings s;
    s.saved = savedOverlay(m);
    editedTwins(m, s.edited);
    // Runs after editedTwins on the same s.edited, adding the page controls' state as it stands at
    // this call.
    overlayPageControls(s.edited);
    s.EffectTable = m.EffectTable;
    s.EffectTableEdit = m.EffectTableEdit;
    return s;
}
