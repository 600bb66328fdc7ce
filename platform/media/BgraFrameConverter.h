#pragma once

#include "platform/media/FfmpegHandles.h"

#include <QImage>
#include <QVideoFrame>

#include <functional>
#include <vector>

namespace platform {

// Turns video frames of whatever layout a camera or decoder delivers into 32-bit BGRA rows
// (alpha first in a little-endian word, premultiplied: QImage::Format_ARGB32_Premultiplied).
// Frames that already are BGRA are read in place; the others go through libswscale into a
// buffer that is reused from frame to frame. One converter per thread.
class BgraFrameConverter
{
public:
    using PixelsUser = std::function<void(const uchar *bits, int width, int height, int bytesPerRow)>;

    // Calls `use` with the frame's BGRA pixels, valid only during the call. False (without
    // calling) when the frame cannot be mapped or converted.
    bool convert(const QVideoFrame &frame, const PixelsUser &use);

    // A picture of its own (a deep copy), for showing the frame.
    QImage image(const QVideoFrame &frame);

private:
    bool convertWithScaler(const QVideoFrame &frame, const PixelsUser &use);

    SwsContextPtr m_scaler;
    std::vector<uchar> m_pixels;
};

} // namespace platform
