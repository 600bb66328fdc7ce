#include "support_capture.h"

#include <QVideoFrameFormat>

#include <unistd.h>

#include <cstdio>
#include <cstring>

LogCapture::LogCapture()
{
    std::fflush(stderr);
    if (m_file.open()) {
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
}

LogCapture::~LogCapture() { finish(); }

QStringList LogCapture::finish()
{
    if (m_saved < 0)
        return m_lines;
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
    m_saved = -1;
    m_file.seek(0);
    const QByteArray bytes = m_file.readAll();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    m_lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return m_lines;
}

PaddedBuffer::PaddedBuffer(const QImage &picture)
    : m_storage(picture.width() + 24, picture.height(), QImage::Format_ARGB32_Premultiplied), m_size(picture.size())
{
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
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), source.constScanLine(y),
                    size_t(source.width()) * 4);
    frame.unmap();
    return frame;
}

QString cameraSamplePath()
{
    return QStringLiteral(MIRAVELT_BUILD_DIR) + QStringLiteral("/samples/camera/face.mp4");
}
