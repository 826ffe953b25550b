/*
 * Computes the positions and pictures of the three status meters and whether and where the
 * threshold marker is shown. All values are in twips.
 */
#include "capture/MotionMeterLayout.h"

#include "common/Numbers.h"

StatusMeterLayout LayoutStatusMeters(int savePicture, int movement, int movementPerCent,
                                     int motionMeterWidthTwips)
{
    StatusMeterLayout layout;
    // Motion mode needs both SavePicture and Movement to be 1.
    const bool motionMode = savePicture == 1 && movement == 1;
    for (int i = 0; i < 3; ++i) {
        MeterGeometry &m = layout.meters[size_t(i)];
        m.leftTwips = 4000;
        if (motionMode) {
            m.picture = QStringLiteral("Bitmaps/statusbg2.jpg");
            m.heightTwips = 180;
            // The three rows are 5730, 5940 and 6150.
            m.topTwips = 5730 + 210 * i;
        } else {
            m.picture = QStringLiteral("Bitmaps/statusbg.jpg");
            m.heightTwips = 270;
            // The motion meter is hidden; meters 0 and 1 share 5730 and the buffer meter is at
            // 6030.
            m.topTwips = i == 2 ? 6030 : 5730;
            m.visible = i != 0;
        }
    }
    layout.markerVisible = motionMode;
    if (motionMode) {
        // Example: a width of 3000 at 10 per cent gives 500, which matches the detector's
        // threshold at percent/60 of the meter. Above 17 per cent, 20 twips are taken off.
        long long x = j9::roundToInt(double(qint64(motionMeterWidthTwips) * movementPerCent) / 60.0);
        if (movementPerCent > 17)
            x -= 20;
        layout.markerTopTwips = 5740;
        layout.markerLeftTwips = layout.meters[0].leftTwips + int(x);
    }
    return layout;
}
