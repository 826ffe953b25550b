#pragma once
// What the start-up asks of the screen: the dots per inch the desktop runs at (for the 96-dpi
// warning and the report's font block) and the screen's size in device pixels (the report's
// screen block). Qt 6 scales the whole program by the desktop's setting and then reports 96 as
// the logical value, so the desktop's value is that value times the scale factor; the X
// resource "Xft.dpi" speaks where Qt left both at their defaults.

#include <QByteArray>
#include <QSize>

struct ScreenFacts {
    double logicalDpiX = 0;       // QScreen::logicalDotsPerInchX(); 0 without a screen
    double devicePixelRatio = 1;  // the scale factor Qt applies to the screen
    QSize logicalSize;            // QScreen::size(), in Qt's device-independent pixels
    int xftDpi = 0;               // the X resource "Xft.dpi"; 0 when it is not set
};

// The desktop's horizontal dots per inch; 0 when it cannot be read.
int desktopDpi(const ScreenFacts &facts);
// The screen's size in device pixels, as the display server counts them.
QSize devicePixelSize(const ScreenFacts &facts);
// "Xft.dpi" of an X resource database's text; 0 when it is missing or not a number.
int xftDpiFromResources(const QByteArray &resources);
// The primary screen as Qt and the X server describe it.
ScreenFacts primaryScreenFacts();
