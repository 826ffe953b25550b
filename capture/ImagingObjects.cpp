/*
 * Keeps the program's single set of imaging objects and gives all four of them the same start-up
 * attributes.
 */
#include "capture/ImagingObjects.h"

namespace {

void configure(ImgxImage &image)
{
    ImgxAttributes &a = image.attributes();
    a.hbitmapType = 1;
    a.undoLevels = 0;
    a.jpegDct = JpegDctMethod::Float;
    a.exifFormat = true;
    a.exifRetain = true;
    a.renderThickness = 7;
    a.drawThickness = 7;
    a.drawAntialias = 0;
    a.drawColor = qRgb(255, 0, 128);
    a.drawOpacity = 127;
}

} // namespace

ImagingObjects &imagingObjects()
{
    // A function-local static, so it is created on the first call, and C++ makes that
    // initialisation thread-safe.
    static ImagingObjects objects;
    return objects;
}

void InitImages(ImagingObjects &objects)
{
    configure(objects.FrameImage);
    configure(objects.PreviewImage);
    configure(objects.OverlayImage);
    configure(objects.PreviewOverlayImage);
}

// Applies the configuration to the program-wide set.
void InitImages()
{
    InitImages(imagingObjects());
}
