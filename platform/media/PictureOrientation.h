#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QTransform>

namespace platform {

// How a picture's stored pixels are to be shown, as a camera tags them. Each value names the
// quarter turns (clockwise as displayed) and the left-right mirror that make the stored buffer
// look upright.
enum class ImageOrientation : int {
    Up = 0,            // as stored
    Down = 1,          // half a turn
    Left = 2,          // a quarter turn anticlockwise
    Right = 3,         // a quarter turn clockwise
    UpMirrored = 4,    // mirrored left to right
    DownMirrored = 5,  // mirrored top to bottom
    LeftMirrored = 6,  // a quarter turn clockwise, then mirrored left to right: the transpose
    RightMirrored = 7, // a quarter turn anticlockwise, then mirrored left to right
};

// The picture as it is displayed under the tag: a new image whose pixels are already turned.
QImage orientedImage(const QImage &picture, ImageOrientation orientation);

// Where each stored point of a picture of the stored size is displayed under the tag.
QTransform displayTransform(ImageOrientation orientation, QSizeF stored);

// The picture drawn into a new transparent canvas of the given size, stretched over all of it
// (the aspect ratio is not kept), smoothly filtered, one pixel per point.
QImage stretchedImage(const QImage &picture, QSize size);

// The same for a region of the stored picture shown under the tag: orientedImage of the region,
// stretched, made in one pass. Drawn into `canvas` when one of that size is given
// (Format_ARGB32_Premultiplied; every pixel is written), else into a new one.
QImage orientedStretchedImage(const QImage &picture, ImageOrientation orientation, const QRect &region, QSize size,
                              QImage canvas = QImage());

// A region of the picture as it is displayed under the tag (displayed coordinates, fractions
// of a pixel allowed), stretched over a canvas of the given size in one pass (`canvas` as
// above). The region may reach past the picture: there its edge pixels repeat.
QImage orientedRegionImage(const QImage &picture, ImageOrientation orientation, const QRectF &region, QSize size,
                           QImage canvas = QImage());

} // namespace platform
