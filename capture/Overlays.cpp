/*
 * Decorates a frame in three stages, run by ApplyOverlays in this order: effects, picture overlay,
 * then text overlay. Mode X reads OverlaySavedValues and draws on FrameImage, using the picture
 * already held in OverlayImage. Mode Y reads OverlayEditedValues and draws on PreviewImage,
 * loading the chosen picture file itself into PreviewOverlayImage. Both picture paths fill a
 * PictureOverlay and share applyPictureOverlay, so the modes differ only in how they read flags
 * and colours. Failures from every step go into one PendingError, which holds only the latest
 * failure text.
 */
#include "capture/Overlays.h"

#include "capture/OverlaysText.h"
#include "common/Numbers.h"
#include "effects/EffectFilterTable.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace {

// The error state of the stage sequence: a failing step leaves its error pending and the
// next step runs regardless.
class PendingError {
public:
    // Keeps the text of the most recent failure, overwriting any earlier one; a success leaves the
    // pending text untouched.
    void note(const ImgxStatus &status)
    {
        if (!status)
            m_text = status.error();
    }
    void clear() { m_text.clear(); }
    bool none() const { return m_text.isEmpty(); }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

ImgxStatus invalidColour() { return ImgxStatus::failure(QStringLiteral("Invalid Colour")); }

// Accepts only 0..0xFFFFFF, the stored BGR range. For example, -1 or 0x1000000 give no colour,
// which callers turn into the Invalid Colour failure.
std::optional<QRgb> storedColour(qint64 bgr)
{
    if (bgr < 0 || bgr > 0xFFFFFF)
        return std::nullopt;
    return j9::colorFromBgr(uint32_t(bgr)).rgb();
}

// Rounds half to even, then clamps into 0..255: 127.5 gives 128, 300 gives 255 and -3 gives 0.
int toByte(double value) { return int(std::clamp(j9::roundHalfEven(value), 0.0, 255.0)); }

struct PictureOverlay {
    int opacity = 255;
    bool maskMode = false;
    bool sizeToFit = false;
    bool flatten = false;
    bool invert = false;
    qint64 alphaColour = 0;
    bool transparentOn = false;
    qint64 transparentColour = 0;
    int left = 0;
    int top = 0;
};

// Mask mode uses the picture as the frame's alpha instead of drawing it. Flattening and inverting
// then act on that alpha, and each step's failure is noted while the later steps still run.
void applyMask(ImgxImage &target, const ImgxImage &mask, const PictureOverlay &p,
               PendingError &err)
{
    err.note(target.setAlphaFromMask(mask, p.sizeToFit));
    if (p.flatten) {
        const auto colour = storedColour(p.alphaColour);
        err.note(colour ? target.flattenAlpha(*colour) : invalidColour());
    }
    if (p.invert)
        err.note(target.replaceAlpha(imgx::invertedAlphaRamp()));
}

void applyPictureOverlay(ImgxImage &target, const ImgxImage &picture, const PictureOverlay &p,
                         PendingError &err)
{
    // The opacity is set on the target's attributes before any branch, so it also governs the mask
    // and transparent draws.
    target.attributes().drawOpacity = p.opacity;
    if (p.maskMode) {
        applyMask(target, picture, p, err);
        return;
    }
    if (!p.transparentOn) {
        err.note(target.drawImage(picture, p.left, p.top, std::nullopt));
        return;
    }
    const auto colour = storedColour(p.transparentColour);
    const ImgxStatus first = colour ? target.drawImage(picture, p.left, p.top, *colour)
                                    : invalidColour();
    if (!first) {
        // A colour the kit cannot use still shows the picture, only without transparency.
        target.drawImage(picture, p.left, p.top, std::nullopt);
        err.clear();
    }
}

void pictureOverlayX(ImagingObjects &o, const OverlaySavedValues &s, PendingError &err)
{
    // Only the stored value 1 enables the overlay; any other value leaves the frame as the effects
    // left it.
    if (s.PicOverlayOn != 1)
        return;
    PictureOverlay p;
    // Opacity counts only when PicOpacityOn is 1 and is clamped into 0..255, so 300 becomes 255;
    // otherwise the picture is drawn fully opaque.
    p.opacity = s.PicOpacityOn == 1 ? std::clamp(s.PicOpacity, 0, 255) : 255;
    p.maskMode = s.PicAlphaFlags[0] != 0;
    p.sizeToFit = s.PicAlphaFlags[1] == 1;
    p.flatten = s.PicAlphaFlags[2] == 1;
    p.invert = s.PicAlphaFlags[3] == 1;
    p.alphaColour = s.AlphaColor;
    p.transparentOn = s.PicTransOn == 1;
    p.transparentColour = s.TransColor;
    p.left = s.PicLeft;
    p.top = s.PicTop;
    applyPictureOverlay(o.FrameImage, o.OverlayImage, p, err);
}

// An index past the end of the list counts as unticked, so a short or empty list turns that
// overlay off.
bool ticked(const QVector<bool> &list, int index)
{
    return index < list.size() && list[index];
}

// The preview reads the chosen file for each frame; an unchanged file is not decoded again.
void refreshPreviewOverlay(ImagingObjects &o, const QString &path, PendingError &err)
{
    const QFileInfo info(path);
    // An empty path, or one that is not a regular file, returns early and keeps whatever image was
    // loaded before, and the preview still draws that image.
    if (path.isEmpty() || !info.isFile())
        return;
    // The file counts as unchanged only when an image is loaded and the path, modification time
    // and size all match the last successful import.
    const bool unchanged = !o.PreviewOverlayImage.isNull() && o.previewOverlayFile == path
        && o.previewOverlayModified == info.lastModified() && o.previewOverlaySize == info.size();
    if (unchanged)
        return;
    const ImgxStatus status = o.PreviewOverlayImage.importFile(path);
    err.note(status);
    // The file identity is recorded only after a successful import, so a failed import is tried
    // again on the next frame.
    if (status) {
        o.previewOverlayFile = path;
        o.previewOverlayModified = info.lastModified();
        o.previewOverlaySize = info.size();
    }
}

void pictureOverlayY(ImagingObjects &o, const OverlayEditedValues &e, PendingError &err)
{
    if (!ticked(e.ov_check_list, 0))
        return;
    refreshPreviewOverlay(o, e.picoverlay, err);
    PictureOverlay p;
    // The slider value goes through toByte, so a fractional position is rounded and clamped before
    // use.
    p.opacity = e.Check_Opacity == 1 ? toByte(e.Opaciti_Slider) : 255;
    p.maskMode = e.Check_Alpha[0] != 0;
    p.sizeToFit = e.Check_Alpha[1] != 0;
    p.flatten = e.Check_Alpha[2] == 1;
    p.invert = e.Check_Alpha[3] == 1;
    p.alphaColour = e.AlphaColorEdit;
    p.transparentOn = e.Check_Transparentcolor == 1;
    p.transparentColour = e.TransColorEdit;
    p.left = e.PicLeftEdit;
    p.top = e.PicTopEdit;
    applyPictureOverlay(o.PreviewImage, o.PreviewOverlayImage, p, err);
}

} // namespace

// Any mode other than the exact strings X and Y only records an error. The error text is written
// whenever error is given, and it is empty when nothing failed.
bool ApplyOverlays(const QString &mode, ImagingObjects &objects, const OverlaySettings &settings,
                   const OverlayEnvironment &environment, QString *error)
{
    PendingError err;
    if (mode == QLatin1String("X")) {
        EffectFilterTable(objects.FrameImage, settings.EffectTable);
        pictureOverlayX(objects, settings.saved, err);
        err.note(overlays::textOverlayX(objects.FrameImage, settings.saved, environment));
    } else if (mode == QLatin1String("Y")) {
        EffectFilterTable(objects.PreviewImage, settings.EffectTableEdit);
        pictureOverlayY(objects, settings.edited, err);
        err.note(overlays::textOverlayY(objects.PreviewImage, settings.edited, environment));
    } else {
        err.note(ImgxStatus::failure(QStringLiteral("Unknown overlay mode: ") + mode));
    }
    if (error)
        *error = err.text();
    return err.none();
}
