/*
 * Encodes interleaved 16-bit PCM to MP3 through FFmpeg, and mixes enveloped sine tones into such
 * PCM. Both public writers go through writeFile, which checks the sample layout, chooses the loop
 * context and removes the output when encode fails. Inside encode, samples pass through the
 * converter, the encoder and PacketSink in turn, and the sink stays one packet behind so that the
 * last packet can still be given its skip count. ToneBuffer sums tones as floats, so levels above
 * full scale do no harm until toPcm16 picks one gain for the whole buffer.
 */
#include "tools/art/Mp3Writer.h"

#include "platform/foundation/Log.h"
#include "platform/media/FfmpegHandles.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <numbers>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/intreadwrite.h>
}

namespace art {

using namespace platform; // the log and the FFmpeg owners

namespace {

void logFailure(const char *step, int error)
{
    devLog(QStringLiteral("Mp3Writer: %1 failed: %2").arg(QLatin1String(step), avErrorText(error)));
}

// Adds `start` and `end` samples to a packet's skip-samples side data (creating it when
// missing): the muxer writes those counts into the LAME header's delay and padding.
bool addSkip(AVPacket *packet, std::uint32_t start, std::uint32_t end)
{
    // The side data is 10 bytes: a little-endian 32-bit count to skip at the start, another for
    // the end, then two reason bytes that stay as they are here.
    std::size_t size = 0;
    std::uint8_t *data = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    if (!data || size < 10) {
        data = av_packet_new_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, 10);
        if (!data)
            return false;
        // New side data is not cleared by FFmpeg, and the counts below are read before they are
        // written.
        std::fill(data, data + 10, std::uint8_t(0));
    }
    // Adding keeps a count the encoder has already stored: a start delay of 1105 with 1152 frames
    // of context becomes 2257.
    AV_WL32(data, AV_RL32(data) + start);
    AV_WL32(data + 4, AV_RL32(data + 4) + end);
    return true;
}

// Moves encoded packets to the muxer. One packet is held back until the next one arrives, so
// that the last packet of the stream can still be changed before it is written.
class PacketSink
{
public:
    PacketSink(AVCodecContext *encoder, AVFormatContext *format, AVStream *stream, std::uint32_t context)
        : m_encoder(encoder), m_format(format), m_stream(stream), m_context(context)
    {
    }

    // The packets are allocated in the member initialisers, which cannot report failure, so this
    // has to be checked before the first drain.
    bool ok() const { return m_packet && m_held; }

    // Hands every packet the encoder has ready on. Returns false after a log line on failure.
    bool drain()
    {
        for (;;) {
            // EAGAIN means the encoder wants more input and EOF that it is fully flushed. Both are
            // a normal end, so the same loop serves after each frame and after the flush.
            int result = avcodec_receive_packet(m_encoder, m_packet.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0) {
                logFailure("avcodec_receive_packet", result);
                return false;
            }
            // The start count goes on before the packet is held. If the stream has a single
            // packet, finish later adds the end count to that same packet.
            if (m_first) {
                // The loop context before the start is dropped along with the encoder delay.
                if (m_context && !addSkip(m_packet.get(), m_context, 0))
                    return false;
                m_first = false;
            }
            // The held packet has to be written first: av_packet_move_ref overwrites its target
            // without releasing what was there.
            if (m_hasHeld && !writeHeld())
                return false;
            av_packet_move_ref(m_held.get(), m_packet.get());
            m_hasHeld = true;
        }
    }

    // Writes the held last packet, with the loop context after the end marked as padding.
    bool finish()
    {
        // With no packet held there is nothing to mark or write, which counts as success.
        if (!m_hasHeld)
            return true;
        if (m_context && !addSkip(m_held.get(), 0, m_context))
            return false;
        return writeHeld();
    }

private:
    bool writeHeld()
    {
        // The muxer may replace the stream's time base in avformat_write_header, so timestamps are
        // converted from the encoder's here.
        av_packet_rescale_ts(m_held.get(), m_encoder->time_base, m_stream->time_base);
        m_held->stream_index = m_stream->index;
        const int result = av_interleaved_write_frame(m_format, m_held.get());
        // The write call takes over the packet's reference, even on failure. The flag is cleared
        // before the result is tested, so a failed packet is not sent a second time.
        av_packet_unref(m_held.get());
        m_hasHeld = false;
        if (result < 0) {
            logFailure("av_interleaved_write_frame", result);
            return false;
        }
        return true;
    }

    // These three are borrowed. In encode their owners are declared before the sink and so are
    // destroyed after it.
    AVCodecContext *m_encoder;
    AVFormatContext *m_format;
    AVStream *m_stream;
    std::uint32_t m_context;
    AVPacketPtr m_packet{av_packet_alloc()};
    AVPacketPtr m_held{av_packet_alloc()};
    bool m_hasHeld = false;
    bool m_first = true;
};

// `context` frames of the loop's end are encoded before it and of its start after it, and
// marked to be skipped; 0 for a plain sound.
bool encode(const QString &path, const std::vector<std::int16_t> &interleaved, int channels, int bitRate, std::int64_t context)
{
    const QByteArray fileName = QFile::encodeName(path);

    const AVCodec *codec = avcodec_find_encoder_by_name("libmp3lame");
    if (!codec) {
        devLog(QStringLiteral("Mp3Writer: no libmp3lame encoder"));
        return false;
    }

    AVFormatContext *rawFormat = nullptr;
    int result = avformat_alloc_output_context2(&rawFormat, nullptr, "mp3", fileName.constData());
    if (result < 0 || !rawFormat) {
        logFailure("avformat_alloc_output_context2", result);
        return false;
    }
    AVFormatContextPtr format(rawFormat);

    AVStream *stream = avformat_new_stream(format.get(), nullptr);
    if (!stream) {
        devLog(QStringLiteral("Mp3Writer: avformat_new_stream failed"));
        return false;
    }

    AVCodecContextPtr encoder(avcodec_alloc_context3(codec));
    if (!encoder) {
        devLog(QStringLiteral("Mp3Writer: avcodec_alloc_context3 failed"));
        return false;
    }
    // Prefer planar 16-bit, the encoder's own input; take whatever it offers otherwise.
    encoder->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16P;
    // The list ends with AV_SAMPLE_FMT_NONE and may be null, in which case the default set above
    // stands.
    for (const AVSampleFormat *f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == AV_SAMPLE_FMT_S16P)
            encoder->sample_fmt = *f;
    }
    encoder->sample_rate = Mp3Writer::kSampleRate;
    av_channel_layout_default(&encoder->ch_layout, channels);
    encoder->bit_rate = bitRate;
    encoder->time_base = AVRational{1, Mp3Writer::kSampleRate};
    // This flag has to be set before avcodec_open2, where the encoder decides where its headers
    // go.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    result = avcodec_open2(encoder.get(), codec, nullptr);
    if (result < 0) {
        logFailure("avcodec_open2", result);
        return false;
    }
    // Copied after opening, because avcodec_open2 fills in values such as the frame size.
    result = avcodec_parameters_from_context(stream->codecpar, encoder.get());
    if (result < 0) {
        logFailure("avcodec_parameters_from_context", result);
        return false;
    }
    stream->time_base = encoder->time_base;

    SwrContext *rawSwr = nullptr;
    // Layout and rate are the same on both sides, so only the sample format changes. The loop
    // below relies on this when it expects as many frames out as it put in.
    result = swr_alloc_set_opts2(&rawSwr, &encoder->ch_layout, encoder->sample_fmt, encoder->sample_rate,
                                 &encoder->ch_layout, AV_SAMPLE_FMT_S16, Mp3Writer::kSampleRate, 0, nullptr);
    SwrContextPtr swr(rawSwr);
    if (result < 0 || !swr) {
        logFailure("swr_alloc_set_opts2", result);
        return false;
    }
    result = swr_init(swr.get());
    if (result < 0) {
        logFailure("swr_init", result);
        return false;
    }

    result = avio_open(&format->pb, fileName.constData(), AVIO_FLAG_WRITE);
    if (result < 0) {
        logFailure("avio_open", result);
        return false;
    }
    result = avformat_write_header(format.get(), nullptr);
    if (result < 0) {
        logFailure("avformat_write_header", result);
        return false;
    }

    AVFramePtr frame(av_frame_alloc());
    PacketSink sink(encoder.get(), format.get(), stream, std::uint32_t(context));
    if (!frame || !sink.ok()) {
        devLog(QStringLiteral("Mp3Writer: out of memory"));
        return false;
    }

    // writeFile guarantees at least one whole frame, so the modulo in source never divides by
    // zero, and a context no longer than the loop keeps its operand from going negative. For 44100
    // frames and a context of 1152, 46404 frames are encoded: input 0 is loop frame 42948, input
    // 1152 is loop frame 0, and input 45252 is loop frame 0 again.
    const std::int64_t loopFrames = std::int64_t(interleaved.size()) / channels;
    const std::int64_t totalFrames = loopFrames + 2 * context;
    // Input frame i of the stream: the loop, with its wrapped-around context at both ends.
    auto source = [&](std::int64_t i) { return interleaved.data() + ((i - context + loopFrames) % loopFrames) * channels; };
    std::vector<std::int16_t> chunk;
    // A frame size of 0 means the encoder accepts any length.
    const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1152;
    for (std::int64_t done = 0; done < totalFrames;) {
        // Just the final chunk may be short: 46404 frames make 40 chunks of 1152 and one of 324.
        const int count = int(std::min<std::int64_t>(frameSize, totalFrames - done));
        chunk.resize(std::size_t(count) * std::size_t(channels));
        for (int k = 0; k < count; ++k)
            std::copy_n(source(done + k), channels, chunk.data() + std::size_t(k) * std::size_t(channels));
        // Drops our reference to the last buffer, which the encoder may still be using, and resets
        // the fields. Count, format and layout must be set again before av_frame_get_buffer, which
        // sizes the new buffer from them.
        av_frame_unref(frame.get());
        frame->nb_samples = count;
        frame->format = encoder->sample_fmt;
        frame->sample_rate = encoder->sample_rate;
        result = av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
        if (result >= 0)
            result = av_frame_get_buffer(frame.get(), 0);
        if (result < 0) {
            logFailure("av_frame_get_buffer", result);
            return false;
        }
        // Interleaved input is a single plane, so one pointer is enough for either channel count.
        const auto *input = reinterpret_cast<const std::uint8_t *>(chunk.data());
        result = swr_convert(swr.get(), frame->data, count, &input, count);
        // A short count would leave samples behind in the converter and shift all that follows, so
        // it is treated as an error too.
        if (result != count) {
            logFailure("swr_convert", result < 0 ? result : AVERROR_BUG);
            return false;
        }
        // The encoder's time base is one sample, so the frame index is the timestamp.
        frame->pts = done;
        result = avcodec_send_frame(encoder.get(), frame.get());
        if (result < 0) {
            logFailure("avcodec_send_frame", result);
            return false;
        }
        // Emptying the encoder after each frame keeps it from refusing the next one with EAGAIN.
        if (!sink.drain())
            return false;
        done += count;
    }

    // A null frame starts the flush. Only after the drain that follows is the held packet known to
    // be the last, so finish has to come after it, and the trailer after both.
    result = avcodec_send_frame(encoder.get(), nullptr);
    if (result < 0) {
        logFailure("avcodec_send_frame (flush)", result);
        return false;
    }
    if (!sink.drain() || !sink.finish())
        return false;

    result = av_write_trailer(format.get());
    if (result < 0) {
        logFailure("av_write_trailer", result);
        return false;
    }
    return true;
}

bool writeFile(const QString &path, const std::vector<std::int16_t> &interleaved, int channels, int bitRate, bool loop)
{
    // Checked first, since the next test and the frame count divide by the channel count.
    if (channels != 1 && channels != 2) {
        devLogf("Mp3Writer: %d channels, only mono and stereo are written", channels);
        return false;
    }
    if (interleaved.empty() || interleaved.size() % std::size_t(channels) != 0) {
        devLogf("Mp3Writer: %zu samples do not make whole frames of %d channels", interleaved.size(), channels);
        return false;
    }
    // One MP3 frame of context on each side covers the encoder's look-ahead and overlap.
    const std::int64_t frames = std::int64_t(interleaved.size()) / channels;
    // A loop shorter than 1152 frames serves as its own context: 500 frames are encoded as 1500.
    const std::int64_t context = loop ? std::min<std::int64_t>(1152, frames) : 0;
    if (encode(path, interleaved, channels, bitRate, context))
        return true;
    // By now encode has returned and its local owners have been destroyed.
    QFile::remove(path);
    devLog(QStringLiteral("Mp3Writer: could not write ") + path);
    return false;
}

} // namespace

bool Mp3Writer::write(const QString &path, const std::vector<std::int16_t> &interleaved, int channels, int bitRate)
{
    return writeFile(path, interleaved, channels, bitRate, false);
}

bool Mp3Writer::writeLoop(const QString &path, const std::vector<std::int16_t> &interleaved, int channels, int bitRate)
{
    return writeFile(path, interleaved, channels, bitRate, true);
}

// The channel count is clamped rather than refused, and a negative length gives an empty buffer.
// m_channels must stay declared before m_samples, whose size uses it: half a second of stereo is
// 22050 frames, or 44100 floats.
ToneBuffer::ToneBuffer(int channels, double seconds)
    : m_channels(std::clamp(channels, 1, 2))
    , m_samples(std::size_t(std::max(0.0, std::round(seconds * Mp3Writer::kSampleRate))) * std::size_t(m_channels), 0.0f)
{
}

void ToneBuffer::addTone(double start, double duration, double frequency, double amplitude,
                         double decayPerSecond, double pan)
{
    constexpr double rate = Mp3Writer::kSampleRate;
    constexpr double attack = 0.004;
    constexpr double release = 0.006;
    // A negative start moves the whole tone to 0 instead of cutting off its beginning. The end is
    // cut at the buffer's length.
    const std::int64_t first = std::max<std::int64_t>(0, std::llround(start * rate));
    const std::int64_t count = std::llround(duration * rate);
    const std::int64_t end = std::min(frameCount(), first + count);
    const double p = std::clamp(pan, -1.0, 1.0);
    // Equal-power pan.
    const double angle = (p + 1.0) * std::numbers::pi / 4.0;
    // Mono ignores pan and plays at gain 1. In stereo the centre gives about 0.707 on each side,
    // and the squares of the two gains add up to 1 at every position.
    const double gains[2] = {m_channels == 1 ? 1.0 : std::cos(angle), std::sin(angle)};
    for (std::int64_t i = first; i < end; ++i) {
        const double t = double(i - first) / rate;
        const double left = duration - t;
        double envelope = std::exp(-decayPerSecond * t);
        if (t < attack)
            envelope *= t / attack;
        // Attack and release multiply, so a tone shorter than 10 ms is shaped by both at once.
        if (left < release)
            envelope *= std::max(0.0, left / release);
        const double value = amplitude * envelope * std::sin(2.0 * std::numbers::pi * frequency * t);
        for (int c = 0; c < m_channels; ++c)
            m_samples[std::size_t(i * m_channels + c)] += float(value * gains[c]);
    }
}

std::vector<std::int16_t> ToneBuffer::toPcm16(double peak) const
{
    float top = 0.0f;
    for (float s : m_samples)
        top = std::max(top, std::abs(s));
    // One gain for all samples keeps the mix intact: a highest level of 1.6 and a peak of 0.8 give
    // 0.5. Silence takes 1.0 to avoid dividing by zero.
    return floatToPcm16(m_samples, top > 0.0f ? peak / top : 1.0);
}

std::vector<std::int16_t> floatToPcm16(const std::vector<float> &samples, double gain)
{
    std::vector<std::int16_t> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(), [gain](float s) {
        // Rounding comes before clamping, and the range is symmetric, so -32768 is not produced.
        // At gain 1, 0.5 becomes 16384 and 1.5 is held at 32767.
        return std::int16_t(std::clamp(std::lround(double(s) * gain * 32767.0), -32767L, 32767L));
    });
    return out;
}

} // namespace art
