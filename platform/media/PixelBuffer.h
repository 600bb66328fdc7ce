#pragma once

#include <QImage>
#include <QSize>

namespace platform {

// A frame-sized bitmap the video writers take: 32-bit ARGB, alpha premultiplied, one
// 32-bit word per pixel (QImage::Format_ARGB32_Premultiplied; swscale's AV_PIX_FMT_RGB32),
// rows of exactly 4 x width bytes.
class PixelBuffer
{
public:
    PixelBuffer() = default;
    // A buffer of that size, cleared to transparent black; null when the size is empty.
    static PixelBuffer create(QSize size);
    // A new buffer of `size` holding the picture stretched over the whole of it, whatever
    // the picture's own size and aspect; null for a null picture or an empty size.
    static PixelBuffer fromImage(const QImage &picture, QSize size);

    bool isNull() const { return m_image.isNull(); }
    QSize size() const { return m_image.size(); }
    const QImage &image() const { return m_image; }
    QImage &image() { return m_image; }

private:
    explicit PixelBuffer(QImage image) : m_image(std::move(image)) {}
    QImage m_image;
};

} // namespace platform
