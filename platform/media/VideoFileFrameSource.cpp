#include "platform/media/VideoFileFrameSource.h"

#include "platform/foundation/Log.h"
#include "platform/media/FfmpegHandles.h"
#include "platform/media/VideoEncoding.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <QFileInfo>
#include <QVideoFrameFormat>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

namespace {

constexpr int kMostRestarts = 5;
constexpr qint64 kFallbackFrameUs = 40000; // a file that says nothing of its rate plays at 25 fps
using Clock = std::chrono::steady_clock;

QString ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace

// What the reading thread and the source share. The thread holds it as long as it runs; the
// source lets go of it when it goes, and the thread then ends at its next step.
struct VideoFileFrameSource::Reader
{
    QString path;

    std::mutex mutex; // guards running and cancelled
    std::condition_variable wake;
    bool running = false;
    bool cancelled = false;

    std::mutex deliveryMutex; // held while a frame or a failure is handed to the source
    VideoFileFrameSource *source = nullptr;

    // Reading thread only.
    FrameClock clock;
    Clock::time_point due = Clock::now();
    bool delivered = false;
    AVFramePtr converted; // the picture in hand, as BGRA
    SwsContext *scaler = nullptr;

    ~Reader() { sws_freeContext(scaler); }

    enum class Turn { Ended, Failed, Cancelled };
    void run();
    Turn playTurn(QString *error);
    bool show(const AVFrame &frame, AVRational timeBase, qint64 defaultDurationUs);
    QVideoFrame videoFrame(const AVFrame &frame);
    void fail(const QString &reason);
};

void VideoFileFrameSource::Reader::run()
{
    int restarts = 0;
    for (;;) {
        QString error;
        switch (playTurn(&error)) {
        case Turn::Cancelled:
            return;
        case Turn::Ended:
            continue; // the next turn opens the file anew
        case Turn::Failed:
            // A file that has played is good: a passing read or decode error starts it over
            // (a few times) rather than leaving the camera dark for good.
            if (delivered && restarts < kMostRestarts) {
                ++restarts;
                devLog(QStringLiteral("camera file %1: %2; starting it over").arg(path, error));
                continue;
            }
            devLog(QStringLiteral("camera file %1: %2").arg(path, error));
            fail(error);
            return;
        }
    }
}

// One turn through the file, from its opening to its last picture.
VideoFileFrameSource::Reader::Turn VideoFileFrameSource::Reader::playTurn(QString *error)
{
    quietFfmpegLog();
    AVFormatContext *opened = nullptr;
    int code = avformat_open_input(&opened, QFile::encodeName(path).constData(), nullptr, nullptr);
    if (code < 0) {
        *error = QStringLiteral("cannot be opened (%1)").arg(ffmpegError(code));
        return Turn::Failed;
    }
    AVInputFormatContextPtr input(opened);
    if ((code = avformat_find_stream_info(input.get(), nullptr)) < 0) {
        *error = QStringLiteral("cannot be read (%1)").arg(ffmpegError(code));
        return Turn::Failed;
    }
    const AVCodec *codec = nullptr;
    const int streamIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (streamIndex < 0 || !codec) {
        *error = QStringLiteral("holds no video");
        return Turn::Failed;
    }
    const AVStream *stream = input->streams[streamIndex];
    AVCodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0) {
        *error = QStringLiteral("cannot be decoded");
        return Turn::Failed;
    }
    // A camera's pictures come one at a time: one thread decodes them, and no frames are held
    // for other threads.
    decoder->thread_count = 1;
    if ((code = avcodec_open2(decoder.get(), codec, nullptr)) < 0) {
        *error = QStringLiteral("cannot be decoded (%1)").arg(ffmpegError(code));
        return Turn::Failed;
    }
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    const qint64 defaultDurationUs = rate.num > 0 && rate.den > 0 ? av_rescale(1000000, rate.den, rate.num) : kFallbackFrameUs;

    AVPacketPtr packet(av_packet_alloc());
    AVFramePtr frame(av_frame_alloc());
    if (!packet || !frame) {
        *error = QStringLiteral("no memory");
        return Turn::Failed;
    }
    int shown = 0;
    for (bool atEnd = false; !atEnd;) {
        code = av_read_frame(input.get(), packet.get());
        if (code == AVERROR_EOF) {
            atEnd = true;
        } else if (code < 0) {
            *error = QStringLiteral("cannot be read (%1)").arg(ffmpegError(code));
            return Turn::Failed;
        } else if (packet->stream_index != streamIndex) {
            av_packet_unref(packet.get());
            continue;
        }
        code = avcodec_send_packet(decoder.get(), atEnd ? nullptr : packet.get());
        av_packet_unref(packet.get());
        if (code < 0 && code != AVERROR(EAGAIN)) {
            *error = QStringLiteral("cannot be decoded (%1)").arg(ffmpegError(code));
            return Turn::Failed;
        }
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            const bool goOn = show(*frame, stream->time_base, defaultDurationUs);
            av_frame_unref(frame.get());
            if (!goOn)
                return Turn::Cancelled;
            ++shown;
        }
    }
    if (shown == 0) {
        *error = QStringLiteral("holds no picture");
        return Turn::Failed;
    }
    return Turn::Ended;
}

// Waits for the picture's time (and while the camera is paused), then hands it over. False
// once the source has gone.
bool VideoFileFrameSource::Reader::show(const AVFrame &frame, AVRational timeBase, qint64 defaultDurationUs)
{
    {
        std::unique_lock lock(mutex);
        for (;;) {
            if (cancelled)
                return false;
            if (!running) {
                wake.wait(lock);
                due = Clock::now(); // a paused camera goes on with its next picture at once
                continue;
            }
            if (Clock::now() >= due)
                break;
            wake.wait_until(lock, due);
        }
    }
    const qint64 stamp = frame.best_effort_timestamp == AV_NOPTS_VALUE
                             ? -1
                             : av_rescale_q(frame.best_effort_timestamp, timeBase, AVRational{1, 1000000});
    QVideoFrame picture = videoFrame(frame);
    if (picture.isValid()) {
        picture.setStartTime(stamp);
        std::lock_guard lock(deliveryMutex);
        if (!source)
            return false;
        delivered = true;
        emit source->frameArrived(picture, clock.timestamp(stamp));
    }
    const qint64 durationUs = frame.pkt_duration > 0 ? av_rescale_q(frame.pkt_duration, timeBase, AVRational{1, 1000000})
                                                     : defaultDurationUs;
    due += std::chrono::microseconds(std::max<qint64>(durationUs, 1000));
    // Behind by more than a few pictures (a busy machine): go on from now, as a camera would,
    // instead of hurrying to catch up.
    if (due < Clock::now() - std::chrono::milliseconds(250))
        due = Clock::now();
    return true;
}

// The decoded picture as BGRA in a frame of Qt's, as a desktop camera's come: the colours are
// worked out here, on the reader's thread, with the chroma of every pixel interpolated (sharp
// coloured edges keep their colour instead of a fringe).
QVideoFrame VideoFileFrameSource::Reader::videoFrame(const AVFrame &frame)
{
    if (!converted || converted->width != frame.width || converted->height != frame.height) {
        converted.reset(av_frame_alloc());
        converted->format = AV_PIX_FMT_BGRA;
        converted->width = frame.width;
        converted->height = frame.height;
        // FFmpeg's own padded buffer: the scaler writes whole blocks of a row.
        if (av_frame_get_buffer(converted.get(), 64) < 0) {
            converted.reset();
            return {};
        }
    }
    scaler = sws_getCachedContext(scaler, frame.width, frame.height, AVPixelFormat(frame.format), frame.width, frame.height,
                                  AV_PIX_FMT_BGRA, SWS_BILINEAR | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND, nullptr, nullptr,
                                  nullptr);
    if (!scaler)
        return {};
    const bool fullRange = frame.color_range == AVCOL_RANGE_JPEG || frame.format == AV_PIX_FMT_YUVJ420P ||
                           frame.format == AV_PIX_FMT_YUVJ422P || frame.format == AV_PIX_FMT_YUVJ444P;
    const int matrix = frame.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    sws_setColorspaceDetails(scaler, sws_getCoefficients(matrix), fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                             1 << 16, 1 << 16);
    if (sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, converted->data, converted->linesize) <= 0)
        return {};
    QVideoFrame picture(QVideoFrameFormat(QSize(frame.width, frame.height), QVideoFrameFormat::Format_BGRA8888));
    if (!picture.map(QVideoFrame::WriteOnly))
        return {};
    av_image_copy_plane(picture.bits(0), picture.bytesPerLine(0), converted->data[0], converted->linesize[0],
                        std::min(frame.width * 4, picture.bytesPerLine(0)), frame.height);
    picture.unmap();
    return picture;
}

void VideoFileFrameSource::Reader::fail(const QString &reason)
{
    std::lock_guard lock(deliveryMutex);
    if (!source)
        return;
    // Told on the source's own thread; nothing arrives once the source has gone.
    QMetaObject::invokeMethod(source, [source = source, reason] { source->readerFailed(reason); }, Qt::QueuedConnection);
}

VideoFileFrameSource::VideoFileFrameSource(const QString &path, QObject *parent)
    : FrameSource(parent), m_reader(std::make_shared<Reader>())
{
    m_reader->path = QFileInfo(path).absoluteFilePath();
    m_reader->source = this;
}

VideoFileFrameSource::~VideoFileFrameSource()
{
    {
        std::lock_guard lock(m_reader->mutex);
        m_reader->cancelled = true;
    }
    m_reader->wake.notify_all();
    std::lock_guard lock(m_reader->deliveryMutex);
    m_reader->source = nullptr;
}

void VideoFileFrameSource::start()
{
    if (m_failed || m_running)
        return;
    const bool first = !m_started;
    m_running = true;
    m_started = true;
    {
        std::lock_guard lock(m_reader->mutex);
        m_reader->running = true;
    }
    m_reader->wake.notify_all();
    if (first)
        std::thread([reader = m_reader] { reader->run(); }).detach();
}

void VideoFileFrameSource::stop()
{
    m_running = false;
    std::lock_guard lock(m_reader->mutex);
    m_reader->running = false;
}

void VideoFileFrameSource::readerFailed(const QString &reason)
{
    if (m_failed)
        return;
    m_failed = true;
    m_running = false;
    emit failed(reason);
}

} // namespace platform
