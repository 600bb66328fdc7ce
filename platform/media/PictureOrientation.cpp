#include "platform/media/PictureOrientation.h"

#include <QPainter>
#include <QTransform>

namespace platform {

QImage orientedImage(const QImage &picture, ImageOrientation orientation)
{
    // Exact quarter turns and mirrors: Qt moves whole pixels for these, no filtering.
    switch (orientation) {
    case ImageOrientation::Up:
        return picture;
    case ImageOrientation::Down:
        return picture.transformed(QTransform().rotate(180));
    case ImageOrientation::Left:
        return picture.transformed(QTransform().rotate(270));
    case ImageOrientation::Right:
        return picture.transformed(QTransform().rotate(90));
    case ImageOrientation::UpMirrored:
        return picture.mirrored(true, false);
    case ImageOrientation::DownMirrored:
        return picture.mirrored(false, true);
    case ImageOrientation::LeftMirrored:
        return picture.transformed(QTransform().rotate(90)).mirrored(true, false);
    case ImageOrientation::RightMirrored:
        return picture.transformed(QTransform().rotate(270)).mirrored(true, false);
    }
    return picture;
}

QImage stretchedImage(const QImage &picture, QSize size)
{
    return orientedStretchedImage(picture, ImageOrientation::Up, picture.rect(), size);
}

QTransform displayTransform(ImageOrientation orientation, QSizeF stored)
{
    const double w = stored.width();
    const double h = stored.height();
    // Each maps a stored point (x, y) to where it is displayed.
    switch (orientation) {
    case ImageOrientation::Up:
        return QTransform();
    case ImageOrientation::Down:
        return QTransform(-1, 0, 0, -1, w, h);
    case ImageOrientation::Left: // (x, y) -> (y, w - x)
        return QTransform(0, -1, 1, 0, 0, w);
    case ImageOrientation::Right: // (x, y) -> (h - y, x)
        return QTransform(0, 1, -1, 0, h, 0);
    case ImageOrientation::UpMirrored:
        return QTransform(-1, 0, 0, 1, w, 0);
    case ImageOrientation::DownMirrored:
        return QTransform(1, 0, 0, -1, 0, h);
    case ImageOrientation::LeftMirrored: // (x, y) -> (y, x)
        return QTransform(0, 1, 1, 0, 0, 0);
    case ImageOrientation::RightMirrored: // (x, y) -> (h - y, w - x)
        return QTransform(0, -1, -1, 0, h, w);
    }
    return QTransform();
}

QImage orientedStretchedImage(const QImage &picture, ImageOrientation orientation, const QRect &region, QSize size)
{
    const QRect source = region.intersected(picture.rect());
    if (source.isEmpty() || size.isEmpty()) {
        QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        return canvas;
    }
    // Stretching commutes with the exact turns and mirrors, and QPainter filters fast only
    // without them: stretch the stored pixels to the canvas size turned back, then turn the
    // smaller result by whole pixels.
    const bool quarterTurn = displayTransform(orientation, QSizeF(1, 1)).m11() == 0;
    const QSize storedSize = quarterTurn ? size.transposed() : size;
    QImage stretched(storedSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&stretched);
    // The picture covers the whole canvas, and over a transparent canvas drawing it is the
    // same as copying it: copy, and skip clearing the canvas and blending.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), storedSize), picture, source);
    painter.end();
    return orientedImage(stretched, orientation);
}

} // namespace platform
