#pragma once
// The hidden start-up step `SystemInfo`: it loads the main window, settles the language name,
// warns when the screen does not run at 96 dots per inch and prepares the screen block of the
// system report, which `WriteSystemReport` then writes.

#include <QSize>
#include <QString>
#include <functional>

struct SystemInfo {
    QString ScreenLine;
    bool SmallFonts = false;
    QString ReportText;
};

struct SystemInfoHooks {
    // Creates and loads the main window; false when its load was cancelled.
    std::function<bool()> loadMain = [] { return true; };
    // A text of the current language file.
    std::function<QString(const QString &section, const QString &key)> languageText;
    // The desktop's horizontal dots per inch; 0 when it cannot be read.
    std::function<int()> logicalDpiX;
    // The screen's size in pixels.
    std::function<QSize()> screenSizePx;
};

// "Screen:", the size and whether it is 4:3, each line ended by CR LF.
QString ScreenLine(int widthPx, int heightPx);
// True exactly at 96 dots per inch; also stored in info.SmallFonts.
bool IsSmallFonts(SystemInfo &info, int dpiX);
// Runs the whole step; false when the main window did not load.
bool PrepareSystemReport(SystemInfo &info, const SystemInfoHooks &hooks);
// The report is composed in a later step of the product; for now nothing is written.
void WriteSystemReport(SystemInfo &info);

// The language texts straight from the language file of the current language.
QString languageFileText(const QString &section, const QString &key);
