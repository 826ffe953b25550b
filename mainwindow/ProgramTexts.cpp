#include "mainwindow/ProgramTexts.h"

#include "common/SettingsStore.h"

namespace {
QString orEnglish(const QString &text, const char *english)
{
    return text.isEmpty() ? QString::fromLatin1(english) : text;
}

QString programText(const char *key, const char *english)
{
    return orEnglish(settings().texts.text(QStringLiteral("Program"), QLatin1String(key)), english);
}
} // namespace

namespace ProgramTexts {

QString eventLogTitle()
{
    return orEnglish(settings().texts.text(QStringLiteral("Program"), QStringLiteral("EventLog")), "Event log");
}

QString cameraCaption()
{
    return orEnglish(settings().texts.text(QStringLiteral("Program"), QStringLiteral("Camera")), "Camera");
}

QString optionsCaption()
{
    return orEnglish(settings().texts.text(QStringLiteral("Program"), QStringLiteral("Options")), "Options");
}

QString sourceInputLabel()
{
    return orEnglish(settings().texts.text(QStringLiteral("Program"), QStringLiteral("Input")), "Input");
}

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
    static const char *const english[] = {"Camera", "Scripts", "Server", "Overlay effects", "Help"};
    if (item < 0 || item > 4)
        return {};
    const QString frame = settings().texts.text(QStringLiteral("pic_menue"), QStringLiteral("framemenuecaption%1").arg(item));
    return orEnglish(frame.trimmed(), english[item]);
}

} // namespace ProgramTexts
