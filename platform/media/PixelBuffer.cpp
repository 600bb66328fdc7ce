/*
 * Makes premultiplied 32-bit bitmaps, either cleared or filled from a picture, and answers bad
 * input or failed allocation with a null buffer.
 */
#include "platform/media/PixelBuffer.h"

#include <QPainter>

namespace platform {

PixelBuffer PixelBuffer::create(QSize size)
{
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    return PixelBuffer(std::move(image));
}

PixelBuffer PixelBuffer::fromImage(const QImage &picture, QSize size)
{
    if (picture.isNull() || size.isEmpty())
        return {};
    if (picture.size() == size) {
        // With the size already right only the format may change, so no filtering softens the
        // picture.
        QImage copy = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return copy.isNull() ? PixelBuffer() : PixelBuffer(std::move(copy));
    }
    PixelBuffer buffer = create(size);
    if (buffer.isNull())
        return {};
    QPainter painter(&buffer.m_image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode replaces the cleared pixels, alpha included, where the default would blend over
    // them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(QPoint(0, 0), size), picture);
    painter.end();
    return buffer;
}

} // namespace platform
