#pragma once
// The headings on the main window's background: over the monitor, over the viewer list and
// under the two knobs. The background picture carries no words, so the window draws these in
// the chosen language where the skin leaves room for them.

#include <QString>

class QPainter;

struct WindowHeadings {
    QString monitor;
    QString viewers;
    QString quality;
    QString viewerLimit;

    // The headings of the language file loaded last (English where it lacks them).
    static WindowHeadings fromLanguage();
};

// Draws the headings at their places on the background (design pixels of the window).
void paintWindowHeadings(QPainter &p, const WindowHeadings &headings);
