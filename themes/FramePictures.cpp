#include "themes/FramePictures.h"

#include "app/shared/VideoFormat.h"

#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace FramePictures {

QImage read(const QString &path, double pixelsPerPoint)
{
    QImageReader reader(path);
    const QImage file = reader.read();
    if (file.isNull())
        return file;
    QImage picture = file.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSize drawn = (QSizeF(VideoFormat::size()) * std::max(1.0, pixelsPerPoint)).toSize();
    if (picture.width() <= drawn.width() && picture.height() <= drawn.height())
        return picture;
    // Stretched the way the composition stretches a frame picture over its canvas (smooth, on
    // transparent, premultiplied): at one pixel a point these are the very pixels it would
    // make of the whole picture. The reader's own scaling averages colours without their alpha,
    // which darkens the soft edge of the frame's opening.
    QImage smaller(drawn, QImage::Format_ARGB32_Premultiplied);
    if (smaller.isNull())
        return picture;
    smaller.fill(Qt::transparent);
    QPainter painter(&smaller);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(drawn)), picture);
    return smaller;
}

} // namespace FramePictures
