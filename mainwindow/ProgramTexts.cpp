/*
 * Looks up each program text under its key in the [Program] section through Messages::textIn, with
 * the English text as the fallback. The menu captions come instead from the [pic_menue] section of
 * the settings' texts; they are trimmed, and an empty result falls back to a built-in English
 * name.
 */
#include "mainwindow/ProgramTexts.h"

#include "common/Messages.h"
#include "common/SettingsStore.h"

namespace {
QString programText(const char *key, const char *english)
{
    return Messages::textIn("Program", key, english);
}
} // namespace

namespace ProgramTexts {

QString eventLogTitle() { return programText("EventLog", "Event log"); }
QString cameraCaption() { return programText("Camera", "Camera"); }
QString optionsCaption() { return programText("Options", "Options"); }
QString sourceInputLabel() { return programText("Input", "Input"); }
QString userLogCaption() { return programText("UserLog", "Log"); }
QString wizardCaption() { return programText("Wizard", "Wizard"); }
QString monitorHeading() { return programText("MonitorHeading", "LIVE"); }
QString viewersHeading() { return programText("ViewersHeading", "VIEWERS"); }
QString qualityKnobCaption() { return programText("QualityKnob", "QUALITY"); }
QString viewersKnobCaption() { return programText("ViewersKnob", "VIEWERS"); }
QString tagline() { return programText("Tagline", "webcam server"); }
QString picsPerSecondUnit() { return programText("PicsPerSecond", "pics/s"); }
QString unchangedPassword() { return programText("Unchanged", "(unchanged)"); }

QString menuItemCaption(int item)
{
    // Indices 0 to 4 match framemenuecaption0 to framemenuecaption4. For example, item 3 with a
    // caption of only blanks gives "Overlay effects".
    static const char *const english[] = {"Camera", "Scripts", "Server", "Overlay effects", "Help"};
    // Any other index returns an empty string before the array is read.
    if (item < 0 || item > 4)
        return {};
    const QString frame = settings().texts.text(QStringLiteral("pic_menue"), QStringLiteral("framemenuecaption%1").arg(item));
    // Trimming first means a caption of only blanks counts as empty.
    return frame.trimmed().isEmpty() ? QString::fromLatin1(english[item]) : frame.trimmed();
}

} // namespace ProgramTexts
