#pragma once
// The server's four imaging objects. They live for the whole run: each keeps its JPEG
// compressor, its buffers and its settings from one frame to the next.

#include "imgx/ImgxImage.h"

#include <QDateTime>
#include <QString>

struct ImagingObjects {
    ImgxImage FrameImage;           // the live frame: encoded for viewers, motion, saving
    ImgxImage PreviewImage;         // the preview frame: preview window, start screen, wizard
    ImgxImage OverlayImage;         // the overlay picture as saved
    ImgxImage PreviewOverlayImage;  // the overlay picture being chosen on the overlay page

    // Which file PreviewOverlayImage holds, so that the preview does not decode the same
    // unchanged file again for every frame.
    QString previewOverlayFile;
    QDateTime previewOverlayModified;
    qint64 previewOverlaySize = -1;
};

// The program's one set, made at first use and never released (like the settings store).
// Tests make their own ImagingObjects and pass it around instead.
ImagingObjects &imagingObjects();

// Configures the four objects once at start-up: no undo copies, the JPEG transform, EXIF
// kept, and the drawing defaults (thickness 7, colour RGB(255, 0, 128), opacity 127).
void InitImages(ImagingObjects &objects);
void InitImages();
