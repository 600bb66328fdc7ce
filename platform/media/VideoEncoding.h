#pragma once

#include "platform/media/FfmpegHandles.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform {

// What the H.264 encoder (libx264) is asked for. The size and the frame rate have to be given;
// see AssetWriter and AssetExportSession for the rest each picks.
struct H264Settings
{
    int width = 0;
    int height = 0;
    int frameRate = 0;           // constant; the encoder's time base is 1 / frameRate
    QString preset = QStringLiteral("veryfast");
    QString tune;                // "" or an x264 tune such as "zerolatency"
    int crf = 23;
    int keyFrameInterval = 0;    // 0: x264's own choice
    int threads = 0;             // 0: as many as x264 finds useful
};

// One libx264 encoder in yuv420p: frames in, packets out through a sink, with the
// send/receive loop of the encode API. Packets carry times in the encoder's time base and a
// duration of one frame (the formats need it for the last frame).
class H264Encoder
{
public:
    using PacketSink = std::function<bool(AVPacket *packet)>;

    // globalHeader: the container wants the parameter sets once in its header (MP4, MOV).
    static std::unique_ptr<H264Encoder> open(const H264Settings &settings, bool globalHeader, QString *error);

    AVCodecContext *context() const { return m_context.get(); }
    const H264Settings &settings() const { return m_settings; }

    // A frame of width x height in yuv420p with pts in frames; null flushes the encoder.
    bool encode(const AVFrame *frame, const PacketSink &sink, QString *error);

private:
    H264Encoder() = default;
    H264Settings m_settings;
    AVCodecContextPtr m_context;
    AVPacketPtr m_packet;
};

// The native AAC encoder fed from any decoded audio: converts to its planar float format at
// the source's rate and layout, cuts the stream into the encoder's frames and stamps them by
// sample count.
class AacEncoder
{
public:
    // Mono stays mono; anything wider becomes stereo.
    static std::unique_ptr<AacEncoder> open(int sampleRate, int channelCount, int bitRatePerChannel,
                                            bool globalHeader, QString *error);
    ~AacEncoder();

    AVCodecContext *context() const { return m_context.get(); }
    std::int64_t samplesQueued() const { return m_samplesIn; }

    // Queues `count` samples of `frame` (any sample format at the encoder's rate and layout;
    // null data means silence) and encodes every whole frame that is ready.
    bool write(const AVFrame *frame, int count, const H264Encoder::PacketSink &sink, QString *error);
    bool writeSilence(int count, const H264Encoder::PacketSink &sink, QString *error);
    // Encodes the rest (a last, shorter frame) and flushes the encoder.
    bool finish(const H264Encoder::PacketSink &sink, QString *error);

private:
    AacEncoder() = default;
    bool ensureConverter(const AVFrame *frame, QString *error);
    bool encodeReady(bool flush, const H264Encoder::PacketSink &sink, QString *error);
    bool drain(const H264Encoder::PacketSink &sink, QString *error);

    AVCodecContextPtr m_context;
    SwrContextPtr m_converter;
    int m_converterFormat = -1;
    AVAudioFifoPtr m_fifo;
    AVFramePtr m_frame;
    AVPacketPtr m_packet;
    std::int64_t m_samplesIn = 0;
    std::int64_t m_samplesOut = 0;
};

// An output file of one container format whose header is written once every stream exists.
class MediaMuxer
{
public:
    // formatName: "mp4" or "mov"; the path's extension does not decide.
    static std::unique_ptr<MediaMuxer> create(const QString &path, const char *formatName, QString *error);

    AVStream *addStream(const AVCodecContext *encoder, AVRational frameRate = {0, 1});
    // Opens the file and writes the header with the format's options (movflags, ...).
    bool begin(AVDictionaryOwner &options, QString *error);
    // Hands a packet in the encoder's time base to the interleaver.
    bool write(AVPacket *packet, AVStream *stream, AVRational encoderTimeBase, QString *error);
    bool finish(QString *error);
    bool hasBegun() const { return m_begun; }

private:
    MediaMuxer() = default;
    AVFormatContextPtr m_format;
    QString m_path;
    bool m_begun = false;
};

// "step failed: reason" for error texts.
QString ffmpegFailure(const char *step, int error);

// FFmpeg's own messages at its default level include x264's statistics for every file;
// only its warnings and errors reach standard error (unless someone chose a level already).
void quietFfmpegLog();

} // namespace platform
