#pragma once
// The frame conversion's decisions, apart from the imaging objects: which conversions a frame
// gets (from the format the device delivers, the user's YUY2/UYVY statement for a driver that
// mislabels its frames, and the frame's bit depth), the size checks that fail it, the header
// built for the import, and the run of the chosen conversion into a 32-bit image.
// FrameGrab::ConvertFrame wraps this with the flags and the import.

#include "capture/ConvertFrameKernels.h"
#include "imgx/ImgxImage.h"

#include <QImage>
#include <cstdint>
#include <vector>

namespace j9conv {

enum ConvertPathBit : unsigned { PathUyvy = 1, PathYuy2 = 2, PathPlanar = 4 };

struct ConvertInput {
    const uint8_t *frame = nullptr;  // the frame's bytes
    uint32_t bytesUsed = 0;          // n
    int32_t width = 0;               // w, the capture status' width as a 32-bit value
    int32_t height = 0;              // h
    uint32_t compression = 0;        // c, the driver's format (BI_RGB or a FOURCC)
    bool isYuv2 = false;             // the user's statement: the frames are YUY2, whatever the label
    bool isUyvy = false;             // likewise UYVY
};

enum class ImportKind {
    Converted,  // the converted picture
    Frame,      // the frame's own bytes as a DIB of `depth` bits
    Nothing,    // 8 bits or fewer per pixel: the objects keep their pictures
};

struct ConvertPlan {
    bool ok = false;         // false: the conversion fails
    unsigned pathsRun = 0;   // ConvertPathBit of every conversion that runs
    int depth = 0;           // d after the conversions (24 when one ran)
    ImportKind import = ImportKind::Nothing;
    BitmapInfoHeader header; // the header built for the import
    PlanarLayout planar;     // for the planar conversion
};

// Steps of the decision, with every failure of the sizes and the arithmetic checked before any
// pixel is written.
ConvertPlan planConversion(const ConvertInput &in);

// Runs the last conversion of the plan into `image` (resized to w x h Format_RGB32 unless it
// already is). Only for plans whose import is Converted and whose size is positive.
bool runConversion(const ConvertPlan &plan, const ConvertInput &in, QImage &image);

// The bytes a frame imported as it is must have: rows of `depth` bits padded to 4 bytes.
int64_t frameImportBytes(const BitmapInfoHeader &header);
// Copies rows of whole bytes without padding into rows padded to 4 bytes. False when the
// depth is not whole bytes or the frame is shorter than its unpadded rows.
bool padFrameRows(const uint8_t *frame, size_t n, const BitmapInfoHeader &header, std::vector<uint8_t> &out);

} // namespace j9conv
