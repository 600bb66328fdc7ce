#pragma once

#include <QRect>

#include <vector>

// What the program asks of computer vision: faces in a picture and the regions of a mask. It
// lives in a module of its own (VisionLoader), loaded when the capture screen first needs it,
// so that the libraries behind it cost the start of the program nothing.
namespace platform::vision {

// 8-bit grey pixels, rows bytesPerLine apart; borrowed for the length of one call.
struct GreyPixels
{
    const uchar *bits = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
};

// One connected region of a mask: its bounding box and how many pixels it holds.
struct Region
{
    QRect bounds;
    qint64 area = 0;
};

class Vision
{
public:
    virtual ~Vision() = default;

    // The upright frontal faces in the picture, each a square box whose side lies between the
    // two (in the picture's pixels). Safe to call from any thread.
    virtual std::vector<QRect> faces(const GreyPixels &picture, int minimumSide, int maximumSide) = 0;

    // The regions of the mask's non-zero pixels (pixels that share an edge belong together).
    virtual std::vector<Region> regions(const GreyPixels &mask) = 0;
};

// The module's one entry: a new Vision that finds faces with the cascade file, or null with
// the reason written into `why` (at most whyLength bytes, UTF-8, terminated).
using CreateVision = Vision *(*)(const char *cascadeFile, char *why, int whyLength);
inline constexpr const char *kCreateVisionSymbol = "miravelt_create_vision";

} // namespace platform::vision
