#include "themes/FramePictures.h"

#include "app/shared/VideoFormat.h"

#include <QImageReader>

#include <cmath>

namespace FramePictures {

QImage read(const QString &path, double pixelsPerPoint)
{
    QImageReader reader(path);
    const QSize drawn = (QSizeF(VideoFormat::size()) * std::max(1.0, pixelsPerPoint)).toSize();
    const QSize natural = reader.size();
    if (natural.isValid() && (natural.width() > drawn.width() || natural.height() > drawn.height()))
        reader.setScaledSize(drawn);
    const QImage picture = reader.read();
    return picture.isNull() ? picture : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace FramePictures
