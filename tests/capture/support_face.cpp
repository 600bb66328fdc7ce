/*
 * Supplies camera frames and frame pictures for the face tests. A video file is decoded one frame
 * at a time, copied plane by plane into a Qt frame and handed to the caller's function before the
 * next is read; pictures with a clear oval are painted directly.
 */
#include "support_face.h"

#include "platform/media/TrackReader.h"

#include <QPainter>
#include <QVideoFrameFormat>

#include <cstring>

QString photoCameraSamplePath()
{
    return QStringLiteral(MIRAVELT_BUILD_DIR) + QStringLiteral("/samples/camera/astronaut.mp4");
}

bool forEachVideoFrame(const QString &path, const std::function<void(const QVideoFrame &, qint64)> &use)
{
    QString error;
    const std::unique_ptr<platform::TrackReader> reader = platform::TrackReader::open(path, 0, &error);
    if (!reader)
        return false;
    // A null frame ends the loop both at the end of the file and on an error; failed() tells them
    // apart afterwards.
    while (const AVFrame *decoded = reader->nextFrame(&error)) {
        if (decoded->format != AV_PIX_FMT_YUV420P)
            return false;
        QVideoFrame frame(QVideoFrameFormat(QSize(decoded->width, decoded->height), QVideoFrameFormat::Format_YUV420P));
        if (!frame.map(QVideoFrame::WriteOnly))
            return false;
        for (int plane = 0; plane < 3; ++plane) {
            // Chroma planes have half the size, rounded up so an odd edge keeps its last sample: 5
            // rows of luma need 3 of chroma.
            const int rows = plane == 0 ? decoded->height : (decoded->height + 1) / 2;
            const int bytes = plane == 0 ? decoded->width : (decoded->width + 1) / 2;
            for (int y = 0; y < rows; ++y)
                std::memcpy(frame.bits(plane) + qsizetype(y) * frame.bytesPerLine(plane),
                            decoded->data[plane] + qsizetype(y) * decoded->linesize[plane], size_t(bytes));
        }
        frame.unmap();
        use(frame, qint64(reader->timeOf(decoded).seconds() * 1e6));
    }
    return !reader->failed();
}

QImage frameWithOpening(const QRect &opening, const QColor &colour)
{
    QImage picture(320, 480, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Clear mode wipes whatever the brush covers, so its colour does not matter, but without a
    // brush the ellipse would have no inside to wipe.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(opening);
    return picture;
}
