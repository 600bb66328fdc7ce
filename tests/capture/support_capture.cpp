/*
 * Turns still pictures into the forms the capture tests feed in, a sample buffer with padded rows
 * and a BGRA video frame, and builds the paths of generated camera videos. Both conversions first
 * bring the picture to premultiplied 32-bit pixels, then copy row by row, because source and
 * target rows can differ in length.
 */
#include "support_capture.h"

#include <QVideoFrameFormat>


#include <cstring>

PaddedBuffer::PaddedBuffer(const QImage &picture)
    : m_storage(picture.width() + 24, picture.height(), QImage::Format_ARGB32_Premultiplied), m_size(picture.size())
{
    // Magenta stays visible in the 24 spare pixels, 96 bytes, at the end of each row.
    m_storage.fill(qRgb(255, 0, 255));
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(m_storage.scanLine(y), source.constScanLine(y), size_t(source.width()) * 4);
}

platform::SampleBuffer PaddedBuffer::sample(qint64 timestampUs) const
{
    return {m_storage.constBits(), m_size.width(), m_size.height(), int(m_storage.bytesPerLine()), timestampUs};
}

QVideoFrame bgraVideoFrame(const QImage &picture)
{
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVideoFrame frame(QVideoFrameFormat(source.size(), QVideoFrameFormat::Format_BGRA8888));
    // The pixels are writable only while the frame is mapped; a failed map gives an invalid frame.
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), source.constScanLine(y),
                    size_t(source.width()) * 4);
    frame.unmap();
    return frame;
}

QString cameraSamplePath(const QString &name)
{
    return QStringLiteral(MIRAVELT_BUILD_DIR) + QStringLiteral("/samples/camera/") + name + QStringLiteral(".mp4");
}
