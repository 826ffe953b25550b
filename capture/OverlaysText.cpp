/*
 * Draws the text overlay and expands its date and time placeholders. textOverlayX and textOverlayY
 * each copy their values into a TextOverlay: X takes the saved settings, and Y takes the page's
 * edited values and sample label. Each then hands the TextOverlay to drawTextOverlay, which sets
 * the target's text style and draws. A bad colour or height is noted as a failure and that style
 * field keeps its previous value, while the draw still happens.
 */
#include "capture/OverlaysText.h"

#include "common/Numbers.h"
#include "imgx/ImageText.h"

#include <array>

namespace {

struct TextOverlay {
    QString text;
    int left = 0;
    int top = 0;
    qint64 foreColour = 0;
    int backOn = 0;
    qint64 backColour = 0;
    int heightPx = 0;
    QString face;
    std::array<int, 3> effects{};
    int opacity = 255;
    int antialias = 1;
};

// Holds the most recent failing status; until a step fails it keeps its default-constructed value.
class LastFailure {
public:
    void note(const ImgxStatus &status)
    {
        if (!status)
            m_status = status;
    }
    const ImgxStatus &status() const { return m_status; }

private:
    ImgxStatus m_status;
};

ImgxStatus invalid(const char *what)
{
    return ImgxStatus::failure(QStringLiteral("Invalid Parameter: ") + QLatin1String(what));
}

bool validColour(qint64 bgr) { return bgr >= 0 && bgr <= 0xFFFFFF; }

QRgb toQRgb(qint64 bgr) { return j9::colorFromBgr(uint32_t(bgr)).rgb(); }

ImgxStatus drawTextOverlay(ImgxImage &target, const TextOverlay &t)
{
    LastFailure failure;
    ImgxTextStyle &style = target.textStyle();
    if (validColour(t.foreColour))
        style.foreColor = toQRgb(t.foreColour);
    else
        failure.note(invalid("text colour"));
    style.antialias = t.antialias;
    // The page's "Transparent" box stores 1: no background. (Drawing a background for 1 made
    // a ticked "Transparent" paint an opaque box in the colour the page had just disabled.)
    if (t.backOn != 0)
        style.backColor.reset();
    else if (validColour(t.backColour))
        style.backColor = toQRgb(t.backColour);
    else
        failure.note(invalid("text background colour"));
    if (t.heightPx > 0)
        style.heightPx = t.heightPx;
    else
        failure.note(invalid("text height"));
    style.face = t.face;
    // Bold needs the flag to be exactly 1, while italic and underline take any non-zero value.
    style.weight = t.effects[0] == 1 ? ImgxTextStyle::kWeightBold : 0;
    style.italic = t.effects[1] != 0;
    style.underline = t.effects[2] != 0;
    // A failing draw replaces any setting failure noted earlier as the returned status.
    failure.note(target.drawText(t.left, t.top, t.text, t.opacity));
    return failure.status();
}

// Removes the time-zone fields ("t" runs outside quoted text) and the blanks they leave.
QString withoutZoneFields(const QString &format)
{
    QString out;
    bool quoted = false;
    // A quote toggles the quoted state and is kept itself, so a t inside quoted text survives. For
    // example, the format HH:mm:ss t becomes HH:mm:ss once the leftover blank is dropped.
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    // simplified also trims the ends and collapses inner runs of whitespace into single blanks.
    return out.simplified();
}

} // namespace

QString TimeFormatWithoutZone(const QLocale &locale)
{
    return withoutZoneFields(locale.timeFormat(QLocale::LongFormat));
}

QString ExpandOverlayText(const QString &text, const QDateTime &now, const QLocale &locale)
{
    QString out = text;
    // Each placeholder is formatted only when present, so the time format is not built for text
    // without %TIME%.
    if (out.contains(QLatin1String("%DATE%")))
        out.replace(QLatin1String("%DATE%"), locale.toString(now.date(), QLocale::ShortFormat));
    if (out.contains(QLatin1String("%TIME%")))
        out.replace(QLatin1String("%TIME%"), locale.toString(now.time(), TimeFormatWithoutZone(locale)));
    return out;
}

namespace overlays {

ImgxStatus textOverlayX(ImgxImage &target, const OverlaySavedValues &s,
                        const OverlayEnvironment &env)
{
    // Only TextOverlayOn equal to 1 draws; any other value returns success and leaves the frame
    // untouched.
    if (s.TextOverlayOn != 1)
        return ImgxStatus::success();
    TextOverlay t;
    t.text = ExpandOverlayText(s.OverlayText, env.clock(), env.locale);
    t.left = s.TextLeft;
    t.top = s.TextTop;
    t.foreColour = s.FontColor;
    t.backOn = s.FontBackOn;
    t.backColour = s.FontBackColor;
    t.heightPx = s.TextLineHeight;
    t.face = s.TextFace;
    t.effects = s.FontEffect;
    t.opacity = s.TextAlpha;
    t.antialias = s.TextAntialias;
    return drawTextOverlay(target, t);
}

ImgxStatus textOverlayY(ImgxImage &target, const OverlayEditedValues &e,
                        const OverlayEnvironment &env)
{
    // Row 1 of the overlay list is the text overlay; a list shorter than two rows leaves the
    // preview without text.
    if (e.ov_check_list.size() < 2 || !e.ov_check_list[1])
        return ImgxStatus::success();
    TextOverlay t;
    t.text = ExpandOverlayText(e.txtoverlay, env.clock(), env.locale);
    // The sample label shows the whole text, so one line gets its share of the label height.
    const qsizetype lines = imgx::splitTextLines(t.text).size();
    const double labelPx = env.twipsPerPixelX > 0 ? e.LabelfontHeightTwips / env.twipsPerPixelX : 0;
    t.heightPx = int(j9::roundHalfEven(labelPx / double(lines)));
    t.left = e.TextLeftEdit;
    t.top = e.TextTopEdit;
    t.foreColour = e.FontColorEdit;
    t.backOn = e.FontBackOnEdit;
    t.backColour = e.FontBackColorEdit;
    // The face comes from the sample label's font name rather than from a stored face.
    t.face = e.LabelfontName;
    t.effects = e.FontEffectEdit;
    t.opacity = e.TextAlphaEdit;
    t.antialias = e.TextAntialiasEdit;
    return drawTextOverlay(target, t);
}

} // namespace overlays
