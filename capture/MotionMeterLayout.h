#pragma once
// Where the three status meters and the motion-threshold marker go (twips, as the main window
// lays them out): three narrow meters and the marker in motion mode, two wide meters
// otherwise. The marker sits where the motion meter is filled at the threshold.

#include <QString>
#include <array>

struct MeterGeometry {
    QString picture;   // skin picture, relative to the program folder
    int heightTwips = 0;
    int leftTwips = 0;
    int topTwips = 0;
    bool visible = true;
};

struct StatusMeterLayout {
    std::array<MeterGeometry, 3> meters;  // 0 motion, 1 capture speed, 2 buffer
    bool markerVisible = false;
    int markerLeftTwips = 0;
    int markerTopTwips = 0;
};

StatusMeterLayout LayoutStatusMeters(int savePicture, int movement, int movementPerCent,
                                     int motionMeterWidthTwips);
