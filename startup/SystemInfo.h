#pragma once
// The hidden start-up step `SystemInfo`: it loads the main window, settles the language name,
// warns when the screen does not run at 96 dots per inch and prepares the screen block of the
// system report, which `WriteSystemReport` then writes.

#include "platform/inventory/InventoryRoot.h"
#include "platform/inventory/ScreenFacts.h"

#include <QSize>
#include <QString>
#include <functional>

namespace j9cap {
class CaptureControl;
}

struct SystemInfo {
    QString ScreenLine;
    bool SmallFonts = false;
    QString ReportText;
    // The start-up inventory, taken while the start-up window shows its progress bar.
    QString SystemReport;
    // Where the report reads the system's facts, and the capture control whose drivers it
    // lists (none: the report says that no driver was found).
    InventoryRoot root = InventoryRoot::system();
    j9cap::CaptureControl *capture = nullptr;
};

struct SystemInfoHooks {
    // Creates and loads the main window; false when its load was cancelled.
    std::function<bool()> loadMain = [] { return true; };
    // A text of the current language file.
    std::function<QString(const QString &section, const QString &key)> languageText;
    // The screen's dots per inch, scale factor and size; by default the primary screen's.
    std::function<ScreenFacts()> screen;
};

// "Screen:", the size and whether it is 4:3, each line ended by CR LF.
QString ScreenLine(int widthPx, int heightPx);
// True exactly at 96 dots per inch; also stored in info.SmallFonts.
bool IsSmallFonts(SystemInfo &info, int dpiX);
// Runs the whole step; false when the main window did not load.
bool PrepareSystemReport(SystemInfo &info, const SystemInfoHooks &hooks);
// Composes the report into info.ReportText and writes System.dat into the program folder.
void WriteSystemReport(SystemInfo &info);
// The capture-driver lines of the report: each driver with the frame size and format it
// delivers once connected. Every driver is switched to in turn, and the one that was current
// is connected again afterwards.
QString CaptureDriverLines(j9cap::CaptureControl *control);

// The language texts straight from the language file of the current language.
QString languageFileText(const QString &section, const QString &key);
