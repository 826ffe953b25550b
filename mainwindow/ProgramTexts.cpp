#include "mainwindow/ProgramTexts.h"

#include "common/SettingsStore.h"

namespace {
QString orEnglish(const QString &text, const char *english)
{
    return text.isEmpty() ? QString::fromLatin1(english) : text;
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

} // namespace ProgramTexts
