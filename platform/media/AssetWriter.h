#pragma once

#include "platform/media/MediaTime.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/VideoEncoding.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class AssetWriter;
class SerialQueue;

// The settings of a video input. Codec is always H.264; the picture is the pixel buffer
// converted to yuv420p at width x height. The size and the time scale have to be given.
struct VideoOutputSettings
{
    int width = 0;
    int height = 0;
    // Time scale of the presentation times given to the input: frame i at i / timescale s.
    // The track uses it too, so every frame lands on its exact time.
    int timescale = 0;
    // Encoder: a near-transparent quality at x264's fastest preset (the file is an
    // intermediate that is encoded again), and the zero-latency tuning, under which every
    // frame depends only on the frames before it: a longer recording of the same pictures
    // begins with the very same frames as a shorter one. Four slice threads are plenty for a
    // phone-sized picture and keep the memory small.
    H264Settings encoder = defaultEncoder();

    static H264Settings defaultEncoder()
    {
        H264Settings settings;
        settings.preset = QStringLiteral("ultrafast");
        settings.tune = QStringLiteral("zerolatency");
        settings.crf = 16;
        settings.threads = 4;
        return settings;
    }
};

// Receives the frames of one track of an AssetWriter.
class AssetWriterInput : public std::enable_shared_from_this<AssetWriterInput>
{
public:
    explicit AssetWriterInput(const VideoOutputSettings &settings) : m_settings(settings) {}

    const VideoOutputSettings &outputSettings() const { return m_settings; }

    // True while the writer is writing and the input has not been marked finished.
    bool isReadyForMoreMediaData() const;

    // Runs `block` on `queue` whenever the input is ready for more data: at once when it is,
    // and again after each return while it still is (a block that returns because the input
    // went not ready is called again once it is ready). Stops for good once the input is
    // marked finished or the writer has stopped writing. The input is created with
    // std::make_shared; the pending work keeps it alive.
    void requestMediaDataWhenReady(SerialQueue &queue, std::function<void()> block);

    // No more frames: the next finishWriting closes the track.
    void markAsFinished();
    bool isFinished() const { return m_finished.load(); }

private:
    friend class AssetWriter;
    friend class PixelBufferAdaptor;
    static void scheduleBlock(std::shared_ptr<AssetWriterInput> input, SerialQueue *queue,
                              std::shared_ptr<std::function<void()>> block);

    VideoOutputSettings m_settings;
    std::atomic<AssetWriter *> m_writer{nullptr};
    std::atomic<bool> m_finished{false};
};

// Hands pixel buffers to a video input.
class PixelBufferAdaptor
{
public:
    // sourcePixelFormat: the layout of the buffers that will be appended (32-bit ARGB is
    // the one this platform has).
    enum class SourceFormat { ARGB32 };
    PixelBufferAdaptor(std::shared_ptr<AssetWriterInput> input, SourceFormat sourcePixelFormat = SourceFormat::ARGB32)
        : m_input(std::move(input)), m_format(sourcePixelFormat)
    {
    }

    // Encodes the buffer as the frame presented at `time`. False when the buffer has not
    // been taken: the input is not ready, the buffer is not the input's size, the time is
    // not after the last frame's, or writing failed (the writer's status then says Failed).
    bool appendPixelBuffer(const PixelBuffer &buffer, MediaTime presentationTime);

    const std::shared_ptr<AssetWriterInput> &input() const { return m_input; }

private:
    std::shared_ptr<AssetWriterInput> m_input;
    SourceFormat m_format;
};

// Writes an MPEG-4 (or QuickTime) file from one H.264 video input. Calls may come from any
// thread; they are serialised by the writer's own lock.
class AssetWriter
{
public:
    enum class Status { Unknown, Writing, Completed, Failed, Cancelled };
    enum class FileType { Mpeg4, QuickTimeMovie };

    // The writer for a file that will be created by startWriting. The file must not exist;
    // creation fails (null, with the reason in *error) when it does or its folder is missing.
    static std::unique_ptr<AssetWriter> create(const QString &path, FileType fileType, QString *error);
    ~AssetWriter();

    bool canAddInput(const AssetWriterInput &input) const;
    void addInput(std::shared_ptr<AssetWriterInput> input);

    // Opens the encoders and the file. False (status Failed) when something cannot be opened.
    bool startWriting();
    void startSessionAtSourceTime(MediaTime time);
    // Flushes the encoders and closes the file; blocks until done. False when the file is
    // not complete (status Failed); the partial file is removed then.
    bool finishWriting();
    void cancelWriting();

    Status status() const { return m_status.load(); }
    QString errorText() const;
    QString path() const { return m_path; }
    int framesWritten() const { return m_framesWritten.load(); }

private:
    friend class PixelBufferAdaptor;
    AssetWriter(const QString &path, FileType fileType) : m_path(path), m_fileType(fileType) {}
    bool append(AssetWriterInput *input, const PixelBuffer &buffer, MediaTime time);
    void failWith(const QString &error);

    QString m_path;
    FileType m_fileType;
    mutable std::mutex m_mutex;
    std::atomic<Status> m_status{Status::Unknown};
    QString m_error;
    std::vector<std::shared_ptr<AssetWriterInput>> m_inputs;
    std::unique_ptr<MediaMuxer> m_muxer;
    std::unique_ptr<H264Encoder> m_encoder;
    AVStream *m_stream = nullptr;
    SwsContextPtr m_converter;
    AVFramePtr m_frame;
    MediaTime m_sessionStart;
    std::int64_t m_lastPts = INT64_MIN;
    std::atomic<int> m_framesWritten{0};
};

} // namespace platform
