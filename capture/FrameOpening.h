#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>

#include <optional>

namespace platform::vision {
class Vision;
}

// Where a picture frame lets the head frame show through.
namespace FrameOpening {

// A region smaller than this share of the head frame holds no face.
inline constexpr double kSmallestShare = 0.015;

// The largest region that is transparent (alpha below half) in every one of the frame's
// pictures, as its bounding box in head-frame coordinates (the composer stretches the pictures
// over the head frame). None when the frame has no clear opening: nothing transparent
// throughout, a region that reaches the pictures' edge (no opening but an open side), or one
// too small to hold a face.
std::optional<QRectF> find(const QList<QImage> &pictures, QSize headFrame, platform::vision::Vision &vision);

// The pixels of the head frame that every picture leaves transparent: 255 there, else 0.
QImage transparentThroughout(const QList<QImage> &pictures, QSize headFrame);

} // namespace FrameOpening
