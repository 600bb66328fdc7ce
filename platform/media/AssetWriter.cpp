/*
 * Turns a sequence of ARGB pictures into an H.264 track in an mp4 or mov file. The writer goes
 * from Unknown through startWriting to Writing, and finishWriting, cancelWriting or an error ends
 * it. Each picture passes from the adaptor to the writer, which converts it to yuv420p, encodes it
 * and hands the resulting packets to the muxer. Inputs point back at their writer and read its
 * atomic status without a lock, while the writer's mutex guards the encoding state.
 */
#include "platform/media/AssetWriter.h"

#include "platform/foundation/SerialQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavutil/imgutils.h>
}

namespace platform {

bool AssetWriterInput::isReadyForMoreMediaData() const
{
    if (m_finished.load())
        return false;
    // Null until addInput and again after the writer is destroyed, so an input that outlives its
    // writer just reports not ready.
    AssetWriter *writer = m_writer.load();
    return writer && writer->status() == AssetWriter::Status::Writing;
}

void AssetWriterInput::markAsFinished() { m_finished.store(true); }

void AssetWriterInput::requestMediaDataWhenReady(SerialQueue &queue, std::function<void()> block)
{
    // shared_from_this throws if no shared_ptr owns the input. The block is held by shared_ptr so
    // that every rerun uses the same function object and the state it captured.
    scheduleBlock(shared_from_this(), &queue, std::make_shared<std::function<void()>>(std::move(block)));
}

void AssetWriterInput::scheduleBlock(std::shared_ptr<AssetWriterInput> input, SerialQueue *queue,
                                     std::shared_ptr<std::function<void()>> block)
{
    // Queues one run at a time instead of looping. The queue is held as a raw pointer and must
    // outlive the pending work. If the input is not ready when a run starts, the chain ends there,
    // so request data only after startWriting.
    queue->async([input = std::move(input), queue, block] {
        if (!input->isReadyForMoreMediaData())
            return;
        (*block)();
        // Our inputs only turn not ready for good (finished, or the writer stopped), so a
        // block that returns while the input is still ready simply runs again.
        if (input->isReadyForMoreMediaData())
            scheduleBlock(input, queue, block);
    });
}

// ---------------------------------------------------------------------------------------

bool PixelBufferAdaptor::appendPixelBuffer(const PixelBuffer &buffer, MediaTime presentationTime)
{
    if (!m_input->isReadyForMoreMediaData())
        return false;
    AssetWriter *writer = m_input->m_writer.load();
    return writer && writer->append(m_input.get(), buffer, presentationTime);
}

// ---------------------------------------------------------------------------------------

std::unique_ptr<AssetWriter> AssetWriter::create(const QString &path, FileType fileType, QString *error)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to refuse
    // that path too.
    if (info.exists() || info.isSymLink()) {
        if (error)
            *error = QStringLiteral("a file already exists at %1").arg(path);
        return nullptr;
    }
    if (!info.absoluteDir().exists()) {
        if (error)
            *error = QStringLiteral("there is no folder %1").arg(info.absolutePath());
        return nullptr;
    }
    return std::unique_ptr<AssetWriter>(new AssetWriter(path, fileType));
}

AssetWriter::~AssetWriter()
{
    // Inputs are shared and may live on, so their back pointers are cleared before this object
    // goes away.
    for (const auto &input : m_inputs)
        input->m_writer.store(nullptr);
    if (m_status.load() == Status::Writing)
        cancelWriting();
}

bool AssetWriter::canAddInput(const AssetWriterInput &input) const
{
    // Even sizes are required because yuv420p stores colour at half width and height: 720x1280
    // gives 360x640 colour planes, while 721 has no exact half.
    std::lock_guard lock(m_mutex);
    // One video track per file, added before writing starts.
    return m_status.load() == Status::Unknown && m_inputs.empty() && input.m_writer.load() == nullptr &&
           input.outputSettings().width > 0 && input.outputSettings().height > 0 &&
           input.outputSettings().width % 2 == 0 && input.outputSettings().height % 2 == 0;
}

void AssetWriter::addInput(std::shared_ptr<AssetWriterInput> input)
{
    std::lock_guard lock(m_mutex);
    input->m_writer.store(this);
    m_inputs.push_back(std::move(input));
}

// The caller must hold m_mutex; locking it here would deadlock, as the mutex is not recursive.
void AssetWriter::failWith(const QString &error)
{
    m_error = error;
    m_status.store(Status::Failed);
}

QString AssetWriter::errorText() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

bool AssetWriter::startWriting()
{
    std::lock_guard lock(m_mutex);
    // A writer starts at most once; after a failed or cancelled start a new one has to be created.
    if (m_status.load() != Status::Unknown)
        return false;
    if (m_inputs.empty()) {
        failWith(QStringLiteral("the writer has no input"));
        return false;
    }
    const VideoOutputSettings &settings = m_inputs.front()->outputSettings();
    if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 || settings.height % 2) {
        failWith(QStringLiteral("H.264 in yuv420p needs an even, non-empty frame size"));
        return false;
    }
    if (settings.timescale <= 0) {
        failWith(QStringLiteral("the video input has no time scale"));
        return false;
    }
    QString error;
    const char *format = m_fileType == FileType::Mpeg4 ? "mp4" : "mov";
    m_muxer = MediaMuxer::create(m_path, format, &error);
    if (!m_muxer) {
        failWith(error);
        return false;
    }
    H264Settings encoderSettings = settings.encoder;
    encoderSettings.width = settings.width;
    encoderSettings.height = settings.height;
    encoderSettings.frameRate = settings.timescale;
    m_encoder = H264Encoder::open(encoderSettings, true, &error);
    if (!m_encoder) {
        failWith(error);
        return false;
    }
    m_stream = m_muxer->addStream(m_encoder->context(), AVRational{settings.timescale, 1});
    if (!m_stream) {
        failWith(QStringLiteral("the video stream could not be added"));
        return false;
    }
    // Source and target have the same size, so only the pixel format changes. RGB32 is the
    // native-endian layout of QImage's ARGB32; alpha is dropped, so premultiplied translucent
    // pixels come out as if over black.
    m_converter.reset(sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGB32, settings.width,
                                     settings.height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    m_frame.reset(av_frame_alloc());
    if (!m_converter || !m_frame) {
        failWith(QStringLiteral("out of memory for the picture converter"));
        return false;
    }
    AVDictionaryOwner options;
    // Without this option the mov/mp4 muxer raises a small time scale by doubling, for example 30
    // to 15360.
    options.set("video_track_timescale", QByteArray::number(settings.timescale).constData());
    if (!m_muxer->begin(options, &error)) {
        failWith(error);
        QFile::remove(m_path);
        return false;
    }
    // Set last, because inputs report ready as soon as they see Writing.
    m_status.store(Status::Writing);
    return true;
}

void AssetWriter::startSessionAtSourceTime(MediaTime time)
{
    // Call before the first append: the start is subtracted from every frame time, so a later
    // change would shift the remaining frames.
    std::lock_guard lock(m_mutex);
    m_sessionStart = time;
}

bool AssetWriter::append(AssetWriterInput *input, const PixelBuffer &buffer, MediaTime time)
{
    std::lock_guard lock(m_mutex);
    if (m_status.load() != Status::Writing || input->isFinished())
        return false;
    const VideoOutputSettings &settings = input->outputSettings();
    // The converter reads settings.height full rows from the buffer, so a smaller picture would be
    // read past its end.
    if (buffer.isNull() || buffer.size() != QSize(settings.width, settings.height) ||
        buffer.image().format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    // With a time scale of 30 and a session start of 2 s, a frame at 2.5 s gets pts 15. A second
    // frame landing on tick 15 is refused, without failing the writer.
    const std::int64_t pts = (time - m_sessionStart).in(settings.timescale);
    if (pts < 0 || pts <= m_lastPts)
        return false;

    // A fresh frame each time: the encoder may still hold the previous one.
    av_frame_unref(m_frame.get());
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = settings.width;
    m_frame->height = settings.height;
    int result = av_frame_get_buffer(m_frame.get(), 0);
    if (result < 0) {
        failWith(ffmpegFailure("av_frame_get_buffer", result));
        return false;
    }
    const uint8_t *source[1] = {buffer.image().constBits()};
    const int sourceStride[1] = {int(buffer.image().bytesPerLine())};
    sws_scale(m_converter.get(), source, sourceStride, 0, settings.height, m_frame->data, m_frame->linesize);
    m_frame->pts = pts;

    QString error;
    const AVRational timeBase = m_encoder->context()->time_base;
    const bool encoded = m_encoder->encode(
        m_frame.get(), [&](AVPacket *packet) { return m_muxer->write(packet, m_stream, timeBase, &error); }, &error);
    if (!encoded) {
        failWith(error);
        return false;
    }
    // Advanced only after a successful encode; INT64_MIN therefore still means that no frame was
    // written.
    m_lastPts = pts;
    m_framesWritten.fetch_add(1);
    return true;
}

bool AssetWriter::finishWriting()
{
    std::lock_guard lock(m_mutex);
    if (m_status.load() != Status::Writing) {
        // Finishing an unstarted writer marks it Failed, while repeating the call after success
        // returns true again.
        if (m_status.load() == Status::Unknown)
            failWith(QStringLiteral("writing never started"));
        return m_status.load() == Status::Completed;
    }
    // Makes the inputs report not ready while the status is still Writing, so pending blocks stop
    // rescheduling during the flush.
    for (const auto &input : m_inputs)
        input->m_finished.store(true);
    QString error;
    const AVRational timeBase = m_encoder->context()->time_base;
    // A null frame drains the packets the encoder still holds; they must reach the muxer before it
    // finishes.
    const bool flushed = m_encoder->encode(
        nullptr, [&](AVPacket *packet) { return m_muxer->write(packet, m_stream, timeBase, &error); }, &error);
    if (!flushed || m_lastPts == INT64_MIN || !m_muxer->finish(&error)) {
        failWith(m_lastPts == INT64_MIN && flushed ? QStringLiteral("no frame was written") : error);
        m_muxer.reset();
        QFile::remove(m_path);
        return false;
    }
    m_muxer.reset();
    m_encoder.reset();
    m_status.store(Status::Completed);
    return true;
}

void AssetWriter::cancelWriting()
{
    std::lock_guard lock(m_mutex);
    // A completed file is kept. Cancelling before the start removes nothing, but the Cancelled
    // status makes a later startWriting return false.
    if (m_status.load() == Status::Completed)
        return;
    m_muxer.reset();
    m_encoder.reset();
    if (m_status.load() == Status::Writing)
        QFile::remove(m_path);
    m_status.store(Status::Cancelled);
}

} // namespace platform
