#pragma once
// The decoration of a freshly converted frame: the enabled effects, the picture overlay and
// the text overlay, in that order. Mode "X" decorates the live frame with the saved values;
// mode "Y" decorates the preview frame with the values being edited on the overlay page, so
// the preview shows the edits while viewers still get the saved look.
//
// The values come in plain structs that the wiring fills from the stored settings and the
// overlay page's model; colours are 0x00BBGGRR as the settings file keeps them.

#include "capture/ImagingObjects.h"
#include "effects/EffectDef.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVector>
#include <array>
#include <functional>

// The stored values mode "X" uses ([Overlay] section).
struct OverlaySavedValues {
    int PicOverlayOn = 0;
    int PicLeft = 0;
    int PicTop = 0;
    int PicOpacityOn = 0;
    int PicOpacity = 255;
    int PicTransOn = 0;
    qint64 TransColor = 0;
    std::array<int, 4> PicAlphaFlags{};  // mask, size to fit, flatten, invert
    qint64 AlphaColor = 0;

    int TextOverlayOn = 0;
    QString OverlayText;
    int TextLeft = 0;
    int TextTop = 0;
    qint64 FontColor = 0;
    int FontBackOn = 0;
    qint64 FontBackColor = 0;
    int TextLineHeight = 16;
    QString TextFace;
    std::array<int, 3> FontEffect{};  // bold, italic, underline
    int TextAlpha = 255;
    int TextAntialias = 1;
};

// The edited copies and the overlay page's controls that mode "Y" uses.
struct OverlayEditedValues {
    int PicLeftEdit = 0;
    int PicTopEdit = 0;
    int TextLeftEdit = 0;
    int TextTopEdit = 0;
    qint64 TransColorEdit = 0;
    qint64 AlphaColorEdit = 0;
    qint64 FontColorEdit = 0;
    int FontBackOnEdit = 0;
    qint64 FontBackColorEdit = 0;
    std::array<int, 3> FontEffectEdit{};
    int TextAlphaEdit = 255;
    int TextAntialiasEdit = 1;

    QVector<bool> ov_check_list;          // ticked state of each item; 0 picture, 1 text
    QString picoverlay;                   // the overlay picture's file
    int Check_Opacity = 0;
    double Opaciti_Slider = 255;
    int Check_Transparentcolor = 0;
    std::array<int, 4> Check_Alpha{};
    QString txtoverlay;
    int LabelfontHeightTwips = 0;         // the sample label's height
    QString LabelfontName;
};

struct OverlaySettings {
    OverlaySavedValues saved;
    OverlayEditedValues edited;
    EffectTableType EffectTable;      // saved effects, 1-based
    EffectTableType EffectTableEdit;  // edited effects, 1-based
};

// What the overlays take from the world, so tests can fix the clock and the formats.
struct OverlayEnvironment {
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    QLocale locale = QLocale::system();
    double twipsPerPixelX = 15.0;  // 96 dpi
};

// Replaces every "%DATE%" with the date in the locale's short format and every "%TIME%" with
// the time in its time format without a time zone. The match is case-sensitive.
QString ExpandOverlayText(const QString &text, const QDateTime &now, const QLocale &locale);

// The locale's long time format with any time-zone field taken out.
QString TimeFormatWithoutZone(const QLocale &locale);

// Runs the three stages; a failing step is skipped and the next one runs. True when no error
// is pending at the end (the retry of a transparent-colour draw clears its error). An unknown
// mode does nothing and gives False. When error is given it receives the pending error text.
bool ApplyOverlays(const QString &mode, ImagingObjects &objects, const OverlaySettings &settings,
                   const OverlayEnvironment &environment = {}, QString *error = nullptr);
