#pragma once

#include "platform/media/FfmpegHandles.h"

#include <QImage>
#include <QVideoFrame>

#include <functional>

namespace platform {

// Turns video frames of whatever layout a camera or decoder delivers into 32-bit BGRA rows
// (alpha first in a little-endian word, premultiplied: QImage::Format_ARGB32_Premultiplied).
// Frames that already are BGRA are read in place; the others go through libswscale into a
// picture that is reused from frame to frame (its rows may be longer than the picture is
// wide). One converter per thread.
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
    // Rows start on this many bytes: room for the scaler's widest block of pixels.
    static constexpr int kRowAlignment = 64;

    bool convertWithScaler(const QVideoFrame &frame, const PixelsUser &use);
    bool ensureTarget(int width, int height);

    SwsContextPtr m_scaler;
    AVFramePtr m_target;
};

} // namespace platform
