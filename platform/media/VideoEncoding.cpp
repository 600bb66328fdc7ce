/*
 * Encodes pictures to H.264 and sound to AAC with FFmpeg, and writes the packets into a media
 * file. Both encoders send a frame, then hand each packet that is ready to a sink given by the
 * caller; MediaMuxer::write puts a packet into the file. Sound first passes through a queue that
 * cuts pieces of any length into the encoder's frame size. A muxer needs its streams added before
 * begin, then the packets, then finish. Failures come back as false or null, with the reason in
 * *error if the caller gave one.
 */
#include "platform/media/VideoEncoding.h"

#include "platform/foundation/Log.h"

#include <QFile>

#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

namespace platform {

QString ffmpegFailure(const char *step, int error)
{
    return QStringLiteral("%1 failed: %2").arg(QLatin1String(step), avErrorText(error));
}

namespace {
// FFmpeg's own remarks ("Estimating duration from bitrate…") go to the developer log like the
// other libraries' messages: its errors as warnings, everything else as plain lines, so the
// terminal stays quiet unless the log is verbose.
void ffmpegLogLine(void *context, int level, const char *format, va_list arguments)
{
    // A callback of one's own is handed messages of every level, so the filtering has to be done
    // here. Higher numbers are less severe.
    if (level > av_log_get_level())
        return;
    // FFmpeg hands a line over in pieces; the prefix ("[caf @ 0x…]") belongs to a line's first.
    thread_local int printPrefix = 1;
    // A longer line is cut to fit.
    char line[1024];
    av_log_format_line2(context, level, format, arguments, line, sizeof line, &printPrefix);
    const QString text = QString::fromUtf8(line).trimmed();
    if (text.isEmpty())
        return;
    Log::write(level <= AV_LOG_ERROR ? Log::Level::Warning : Log::Level::Info,
               QStringLiteral("ffmpeg: %1").arg(text));
}
} // namespace

void quietFfmpegLog()
{
    // Both encoders call this when they open, perhaps on different threads. FFmpeg's log settings
    // belong to the whole process, so they are made once, and a second caller waits until they are
    // in place.
    static std::once_flag once;
    std::call_once(once, [] {
        // AV_LOG_INFO is FFmpeg's default; another level was chosen by someone and is kept.
        if (av_log_get_level() == AV_LOG_INFO)
            av_log_set_level(AV_LOG_WARNING);
        av_log_set_callback(ffmpegLogLine);
    });
}

namespace {
// Returns false so that a failing step can set the text and leave in one statement; the functions
// that give a pointer ignore the result and return null.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}
} // namespace

// ---------------------------------------------------------------------------------------

std::unique_ptr<H264Encoder> H264Encoder::open(const H264Settings &settings, bool globalHeader, QString *error)
{
    quietFfmpegLog();
    // The frame rate becomes the denominator of the time base below, so zero must not get through.
    if (settings.width <= 0 || settings.height <= 0 || settings.frameRate <= 0) {
        fail(error, QStringLiteral("the H.264 encoder needs a picture size and a frame rate"));
        return nullptr;
    }
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        fail(error, QStringLiteral("no libx264 encoder"));
        return nullptr;
    }
    std::unique_ptr<H264Encoder> encoder(new H264Encoder);
    encoder->m_settings = settings;
    encoder->m_context.reset(avcodec_alloc_context3(codec));
    encoder->m_packet.reset(av_packet_alloc());
    AVCodecContext *c = encoder->m_context.get();
    if (!c || !encoder->m_packet) {
        fail(error, QStringLiteral("out of memory for the H.264 encoder"));
        return nullptr;
    }
    c->width = settings.width;
    c->height = settings.height;
    // Nothing is converted here: the frames given to encode must already have this format and
    // size.
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so timestamps are picture numbers: at 30 pictures a second, number
    // 45 is shown at 1.5 s.
    c->time_base = AVRational{1, settings.frameRate};
    c->framerate = AVRational{settings.frameRate, 1};
    c->sample_aspect_ratio = AVRational{1, 1};
    c->thread_count = settings.threads;
    // Pictures are converted with swscale's default BT.601 matrix in limited range; say so,
    // so that players do not guess.
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_SMPTE170M;
    c->color_primaries = AVCOL_PRI_SMPTE170M;
    c->color_trc = AVCOL_TRC_SMPTE170M;
    // Zero or less leaves the encoder's default distance between key frames.
    if (settings.keyFrameInterval > 0)
        c->gop_size = settings.keyFrameInterval;
    // Containers such as MP4 keep the stream's parameter sets in their own header instead of in
    // the packets. This must be set before avcodec_open2, which prepares them.
    if (globalHeader)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    AVDictionaryOwner options;
    options.set("preset", settings.preset.toLatin1().constData());
    if (!settings.tune.isEmpty())
        options.set("tune", settings.tune.toLatin1().constData());
    // CRF asks for a steady quality and not for a bit rate: a lower number gives a better picture
    // and a larger file.
    options.set("crf", QByteArray::number(settings.crf).constData());
    const int result = avcodec_open2(c, codec, options.address());
    if (result < 0) {
        fail(error, ffmpegFailure("avcodec_open2 (libx264)", result));
        return nullptr;
    }
    return encoder;
}

// One picture may give no packet or several, since the encoder holds pictures back to look ahead
// and reorder them. A null frame ends the stream and brings out all that is held; no picture can
// follow it.
bool H264Encoder::encode(const AVFrame *frame, const PacketSink &sink, QString *error)
{
    int result = avcodec_send_frame(m_context.get(), frame);
    // Ending a stream that has already ended gives AVERROR_EOF, which is let through so that a
    // repeated flush does no harm.
    if (result < 0 && !(frame == nullptr && result == AVERROR_EOF))
        return fail(error, ffmpegFailure("avcodec_send_frame", result));
    for (;;) {
        result = avcodec_receive_packet(m_context.get(), m_packet.get());
        // EAGAIN means that the encoder wants another picture first, EOF that a flush has brought
        // out the last packet. Both end the call well.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return fail(error, ffmpegFailure("avcodec_receive_packet", result));
        if (m_packet->duration <= 0)
            m_packet->duration = 1; // one frame in a time base of 1 / frame rate
        const bool written = sink(m_packet.get());
        // The packet is reused and emptied before the sink's result is looked at, so a failed
        // write leaves nothing behind. A sink that needs the data for longer must take its own
        // reference.
        av_packet_unref(m_packet.get());
        if (!written)
            return fail(error, QStringLiteral("the packet could not be written"));
    }
}

// ---------------------------------------------------------------------------------------

std::unique_ptr<AacEncoder> AacEncoder::open(int sampleRate, int channelCount, int bitRatePerChannel,
                                             bool globalHeader, QString *error)
{
    quietFfmpegLog();
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        fail(error, QStringLiteral("no AAC encoder"));
        return nullptr;
    }
    std::unique_ptr<AacEncoder> encoder(new AacEncoder);
    encoder->m_context.reset(avcodec_alloc_context3(codec));
    encoder->m_frame.reset(av_frame_alloc());
    encoder->m_packet.reset(av_packet_alloc());
    AVCodecContext *c = encoder->m_context.get();
    if (!c || !encoder->m_frame || !encoder->m_packet) {
        fail(error, QStringLiteral("out of memory for the AAC encoder"));
        return nullptr;
    }
    // Planar float is the format FFmpeg's own AAC encoder takes; ensureConverter brings other
    // formats to it.
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = sampleRate;
    av_channel_layout_default(&c->ch_layout, channelCount == 1 ? 1 : 2);
    // A channel count other than 1 was made stereo above, so the rate goes by the layout and not
    // by the argument: 64000 a channel gives 128000 for two.
    c->bit_rate = std::int64_t(bitRatePerChannel) * c->ch_layout.nb_channels;
    c->time_base = AVRational{1, sampleRate};
    if (globalHeader)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(c, codec, nullptr);
    if (result < 0) {
        fail(error, ffmpegFailure("avcodec_open2 (aac)", result));
        return nullptr;
    }
    // frame_size is known only once the encoder is open; AAC usually has 1024, which gives room
    // for 4096 samples. The queue grows by itself when more is written.
    encoder->m_fifo.reset(av_audio_fifo_alloc(c->sample_fmt, c->ch_layout.nb_channels, c->frame_size * 4));
    if (!encoder->m_fifo) {
        fail(error, QStringLiteral("out of memory for the audio queue"));
        return nullptr;
    }
    return encoder;
}

AacEncoder::~AacEncoder() = default;

bool AacEncoder::ensureConverter(const AVFrame *frame, QString *error)
{
    // Kept from one call to the next and built anew when the sample format changes.
    if (m_converter && m_converterFormat == frame->format)
        return true;
    SwrContext *raw = nullptr;
    AVCodecContext *c = m_context.get();
    int result = swr_alloc_set_opts2(&raw, &c->ch_layout, c->sample_fmt, c->sample_rate, const_cast<AVChannelLayout *>(&frame->ch_layout),
                                     AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
    // Owned before the checks, so a context that fails to initialise is freed too; the converter
    // for the earlier format goes at the same time.
    m_converter.reset(raw);
    if (result < 0 || !raw)
        return fail(error, ffmpegFailure("swr_alloc_set_opts2", result));
    result = swr_init(raw);
    if (result < 0)
        return fail(error, ffmpegFailure("swr_init", result));
    m_converterFormat = frame->format;
    return true;
}

// Takes the first count samples of the frame, which must hold at least that many, converts them
// and queues them. Packets come out only when a full encoder frame has gathered, so a call may
// succeed without using the sink.
bool AacEncoder::write(const AVFrame *frame, int count, const H264Encoder::PacketSink &sink, QString *error)
{
    if (count <= 0)
        return true;
    // At another rate the converter would hold samples back and give a different number than it
    // takes, while the buffer below has room for exactly count.
    if (frame->sample_rate != m_context->sample_rate)
        return fail(error, QStringLiteral("audio at %1 Hz given to an encoder at %2 Hz")
                               .arg(frame->sample_rate)
                               .arg(m_context->sample_rate));
    if (!ensureConverter(frame, error))
        return false;
    // Same rate: the converter gives back exactly as many samples as it takes.
    AVFramePtr converted(av_frame_alloc());
    converted->format = m_context->sample_fmt;
    converted->sample_rate = m_context->sample_rate;
    av_channel_layout_copy(&converted->ch_layout, &m_context->ch_layout);
    converted->nb_samples = count;
    // The planes are sized from the format, layout and sample count, so those have to be set
    // first.
    int result = av_frame_get_buffer(converted.get(), 0);
    if (result < 0)
        return fail(error, ffmpegFailure("av_frame_get_buffer", result));
    result = swr_convert(m_converter.get(), converted->data, count, const_cast<const uint8_t **>(frame->extended_data),
                         count);
    if (result < 0)
        return fail(error, ffmpegFailure("swr_convert", result));
    // The queue copies the samples, so the converted frame can go when this returns.
    if (av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void **>(converted->data), result) < result)
        return fail(error, QStringLiteral("the audio queue is full"));
    m_samplesIn += result;
    return encodeReady(false, sink, error);
}

// Silence goes through the same queue as sound, so it takes up time like sound: 500 samples of it
// move everything written later by 500, and one encoder frame may hold the end of a sound and the
// start of a gap.
bool AacEncoder::writeSilence(int count, const H264Encoder::PacketSink &sink, QString *error)
{
    if (count <= 0)
        return true;
    AVFramePtr silence(av_frame_alloc());
    silence->format = m_context->sample_fmt;
    silence->sample_rate = m_context->sample_rate;
    av_channel_layout_copy(&silence->ch_layout, &m_context->ch_layout);
    silence->nb_samples = count;
    int result = av_frame_get_buffer(silence.get(), 0);
    if (result < 0)
        return fail(error, ffmpegFailure("av_frame_get_buffer", result));
    // A new buffer is not cleared, so the silence has to be written into it.
    av_samples_set_silence(silence->extended_data, 0, count, silence->ch_layout.nb_channels,
                           AVSampleFormat(silence->format));
    if (av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void **>(silence->data), count) < count)
        return fail(error, QStringLiteral("the audio queue is full"));
    m_samplesIn += count;
    return encodeReady(false, sink, error);
}

bool AacEncoder::finish(const H264Encoder::PacketSink &sink, QString *error)
{
    // The rest of the queue goes in first, as a last frame that may be short; only then does the
    // null frame tell the encoder to give out what it holds. Nothing can be written after that.
    if (!encodeReady(true, sink, error))
        return false;
    const int result = avcodec_send_frame(m_context.get(), nullptr);
    if (result < 0 && result != AVERROR_EOF)
        return fail(error, ffmpegFailure("avcodec_send_frame", result));
    return drain(sink, error);
}

// Sends whole frames from the queue and, with flush, the remainder as well. With a frame size of
// 1024 and 2500 samples queued, two frames go out and 452 samples wait for the next write; a flush
// sends those as a frame of 452.
bool AacEncoder::encodeReady(bool flush, const H264Encoder::PacketSink &sink, QString *error)
{
    const int frameSize = m_context->frame_size;
    while (av_audio_fifo_size(m_fifo.get()) >= frameSize || (flush && av_audio_fifo_size(m_fifo.get()) > 0)) {
        const int count = std::min(frameSize, av_audio_fifo_size(m_fifo.get()));
        // The encoder may still hold a reference to the last buffer, so each round lets go of it
        // and gets a new one instead of writing over it.
        av_frame_unref(m_frame.get());
        m_frame->format = m_context->sample_fmt;
        m_frame->sample_rate = m_context->sample_rate;
        av_channel_layout_copy(&m_frame->ch_layout, &m_context->ch_layout);
        m_frame->nb_samples = count;
        int result = av_frame_get_buffer(m_frame.get(), 0);
        if (result < 0)
            return fail(error, ffmpegFailure("av_frame_get_buffer", result));
        av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void **>(m_frame->data), count);
        // Time is counted in samples, matching the time base of 1 / sample rate: full frames start
        // at 0, 1024, 2048 and so on, without gaps.
        m_frame->pts = m_samplesOut;
        m_samplesOut += count;
        result = avcodec_send_frame(m_context.get(), m_frame.get());
        if (result < 0)
            return fail(error, ffmpegFailure("avcodec_send_frame", result));
        // Emptied after each frame, so that the encoder has room for the next one and does not
        // answer it with EAGAIN.
        if (!drain(sink, error))
            return false;
    }
    return true;
}

bool AacEncoder::drain(const H264Encoder::PacketSink &sink, QString *error)
{
    for (;;) {
        const int result = avcodec_receive_packet(m_context.get(), m_packet.get());
        // Either the encoder needs more sound or, after the null frame from finish, it has given
        // out everything.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return fail(error, ffmpegFailure("avcodec_receive_packet", result));
        const bool written = sink(m_packet.get());
        av_packet_unref(m_packet.get());
        if (!written)
            return fail(error, QStringLiteral("the packet could not be written"));
    }
}

// ---------------------------------------------------------------------------------------

std::unique_ptr<MediaMuxer> MediaMuxer::create(const QString &path, const char *formatName, QString *error)
{
    const QByteArray fileName = QFile::encodeName(path);
    AVFormatContext *raw = nullptr;
    // This only sets up the container, and a null format name lets FFmpeg choose it by the file
    // name's ending. The file itself is opened in begin.
    const int result = avformat_alloc_output_context2(&raw, nullptr, formatName, fileName.constData());
    if (result < 0 || !raw) {
        fail(error, ffmpegFailure("avformat_alloc_output_context2", result));
        return nullptr;
    }
    std::unique_ptr<MediaMuxer> muxer(new MediaMuxer);
    muxer->m_format.reset(raw);
    muxer->m_path = path;
    return muxer;
}

AVStream *MediaMuxer::addStream(const AVCodecContext *encoder, AVRational frameRate)
{
    AVStream *stream = avformat_new_stream(m_format.get(), nullptr);
    if (!stream)
        return nullptr;
    // Copies the encoder's parameters as they are now, its global header included, so the encoder
    // must already be open.
    if (avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
        return nullptr;
    // Only a wish: writing the header may replace it with a time base that suits the container.
    stream->time_base = encoder->time_base;
    // A numerator of zero leaves both rates unset, as suits a sound stream.
    if (frameRate.num > 0) {
        stream->avg_frame_rate = frameRate;
        stream->r_frame_rate = frameRate;
    }
    return stream;
}

bool MediaMuxer::begin(AVDictionaryOwner &options, QString *error)
{
    AVFormatContext *format = m_format.get();
    // Formats with AVFMT_NOFILE do their own input and output; the others need the file open
    // before the header is written.
    if (!(format->oformat->flags & AVFMT_NOFILE)) {
        const QByteArray fileName = QFile::encodeName(m_path);
        const int result = avio_open(&format->pb, fileName.constData(), AVIO_FLAG_WRITE);
        if (result < 0)
            return fail(error, ffmpegFailure("avio_open", result));
    }
    // Options that FFmpeg recognises are taken out of the dictionary, so what is left in it
    // afterwards was not understood.
    const int result = avformat_write_header(format, options.address());
    if (result < 0)
        return fail(error, ffmpegFailure("avformat_write_header", result));
    // Set only once the header is written, because the trailer may not be written without one.
    m_begun = true;
    return true;
}

bool MediaMuxer::write(AVPacket *packet, AVStream *stream, AVRational encoderTimeBase, QString *error)
{
    // The stream's time base is read here, after begin, since the header may have changed it: with
    // 1/15360, picture 45 of a 1/30 encoder becomes 23040.
    av_packet_rescale_ts(packet, encoderTimeBase, stream->time_base);
    packet->stream_index = stream->index;
    // FFmpeg holds packets back until it can write the streams in order of decoding time. It takes
    // over the packet's reference and leaves it blank, so an encoder's unref after the sink has
    // nothing left to free.
    const int result = av_interleaved_write_frame(m_format.get(), packet);
    if (result < 0)
        return fail(error, ffmpegFailure("av_interleaved_write_frame", result));
    return true;
}

bool MediaMuxer::finish(QString *error)
{
    if (!m_begun)
        return fail(error, QStringLiteral("the file was never started"));
    // Writes the packets still held back for ordering, then the container's closing data, so it
    // must come before the file is closed.
    int result = av_write_trailer(m_format.get());
    if (result < 0)
        return fail(error, ffmpegFailure("av_write_trailer", result));
    AVFormatContext *format = m_format.get();
    if (!(format->oformat->flags & AVFMT_NOFILE)) {
        // Closing writes out what is still buffered, so a full disk may show only here. It also
        // sets pb to null.
        result = avio_closep(&format->pb);
        if (result < 0)
            return fail(error, ffmpegFailure("avio_close", result));
    }
    return true;
}

} // namespace platform
