/*
 * Setters store the preview layout and placement and announce each change. Stretch, centre and the
 * watched state announce only a real change, while the placement setters announce on every call.
 */
#include "platform/capture/CaptureControl.h"

namespace j9cap {

void CaptureControl::setStretch(bool on)
{
    if (on == m_stretch)
        return;
    m_stretch = on;
    emit previewLayoutChanged();
}

void CaptureControl::setCenter(bool on)
{
    if (on == m_center)
        return;
    m_center = on;
    emit previewLayoutChanged();
}

void CaptureControl::setLeftTwips(int twips)
{
    m_placement.leftTwips = twips;
    emit placementChanged();
}

void CaptureControl::setTopTwips(int twips)
{
    m_placement.topTwips = twips;
    emit placementChanged();
}

void CaptureControl::setVisible(bool visible)
{
    m_placement.visible = visible;
    emit placementChanged();
}

void CaptureControl::setPreviewWatched(bool watched)
{
    if (m_previewWatched == watched)
        return;
    m_previewWatched = watched;
    // Tells the subclass through the virtual hook rather than through a signal.
    previewStateChanged();
}

} // namespace j9cap
