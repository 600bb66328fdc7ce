/*
 * Opens one track of a media file with FFmpeg and returns its decoded frames one at a time.
 * Opening prepares the demuxer, the decoder and a reusable packet and frame; a call for a frame
 * first asks the decoder and feeds it packets only when it runs dry. At the end of the input the
 * decoder is drained, and a decoding failure is remembered so that later calls return null at
 * once. Timestamps are turned into media time with the track's own time base.
 */
#include "platform/media/TrackReader.h"

#include "platform/media/VideoEncoding.h"

#include <QFile>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace platform {

std::unique_ptr<TrackReader> TrackReader::open(const QString &path, int trackID, QString *error)
{
    auto fail = [error](const QString &text) -> std::unique_ptr<TrackReader> {
        if (error)
            *error = text;
        return nullptr;
    };
    quietFfmpegLog();
    std::unique_ptr<TrackReader> reader(new TrackReader);
    const QByteArray fileName = QFile::encodeName(path);
    AVFormatContext *raw = nullptr;
    int result = avformat_open_input(&raw, fileName.constData(), nullptr, nullptr);
    if (result < 0)
        return fail(ffmpegFailure("avformat_open_input", result));
    // Owned only from here on: avformat_open_input frees the context itself when it fails. Later
    // early returns release it through the reader.
    reader->m_format.reset(raw);
    result = avformat_find_stream_info(raw, nullptr);
    if (result < 0)
        return fail(ffmpegFailure("avformat_find_stream_info", result));
    if (trackID < 0 || unsigned(trackID) >= raw->nb_streams)
        return fail(QStringLiteral("the file has no track %1").arg(trackID));
    // Lets the demuxer skip the packets of other tracks; nextFrame() still checks the index of
    // those that come through.
    for (unsigned i = 0; i < raw->nb_streams; ++i)
        raw->streams[i]->discard = int(i) == trackID ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    reader->m_stream = raw->streams[trackID];

    const AVCodec *codec = avcodec_find_decoder(reader->m_stream->codecpar->codec_id);
    if (!codec)
        return fail(QStringLiteral("no decoder for track %1").arg(trackID));
    reader->m_decoder.reset(avcodec_alloc_context3(codec));
    reader->m_packet.reset(av_packet_alloc());
    reader->m_frame.reset(av_frame_alloc());
    if (!reader->m_decoder || !reader->m_packet || !reader->m_frame)
        return fail(QStringLiteral("out of memory for the decoder"));
    result = avcodec_parameters_to_context(reader->m_decoder.get(), reader->m_stream->codecpar);
    if (result < 0)
        return fail(ffmpegFailure("avcodec_parameters_to_context", result));
    // Tells the decoder which unit the packet timestamps are in; the codec parameters do not carry
    // it.
    reader->m_decoder->pkt_timebase = reader->m_stream->time_base;
    // Pictures of a phone-sized video decode in well under a millisecond: more threads
    // would only add their frame buffers.
    reader->m_decoder->thread_count = 1;
    result = avcodec_open2(reader->m_decoder.get(), codec, nullptr);
    if (result < 0)
        return fail(ffmpegFailure("avcodec_open2 (decoder)", result));
    return reader;
}

AVFrame *TrackReader::nextFrame(QString *error)
{
    if (m_failed)
        return nullptr;
    // Releases the previous frame's buffers, so a caller that needs a frame longer has to take its
    // own reference before calling again.
    av_frame_unref(m_frame.get());
    for (;;) {
        int result = avcodec_receive_frame(m_decoder.get(), m_frame.get());
        if (result == 0) {
            // Some files name no channel layout; the samples are still in the usual order.
            if (m_frame->ch_layout.nb_channels > 0 && m_frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
                // Saved first, because uninit also clears the channel count.
                const int channels = m_frame->ch_layout.nb_channels;
                av_channel_layout_uninit(&m_frame->ch_layout);
                av_channel_layout_default(&m_frame->ch_layout, channels);
            }
            return m_frame.get();
        }
        if (result == AVERROR_EOF)
            return nullptr;
        if (result != AVERROR(EAGAIN)) {
            m_failed = true;
            if (error)
                *error = ffmpegFailure("avcodec_receive_frame", result);
            return nullptr;
        }
        if (m_draining)
            return nullptr;
        // The decoder wants more: the next packet of our track, or the end.
        for (;;) {
            result = av_read_frame(m_format.get(), m_packet.get());
            if (result < 0) {
                // Any negative result, not only end of file, starts the drain. The null packet
                // makes the decoder give out the frames it still holds and then AVERROR_EOF.
                m_draining = true;
                avcodec_send_packet(m_decoder.get(), nullptr);
                break;
            }
            if (m_packet->stream_index != m_stream->index) {
                av_packet_unref(m_packet.get());
                continue;
            }
            result = avcodec_send_packet(m_decoder.get(), m_packet.get());
            av_packet_unref(m_packet.get());
            // Packets with invalid data are skipped and reading goes on, so one damaged spot does
            // not end the track.
            if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_INVALIDDATA) {
                m_failed = true;
                if (error)
                    *error = ffmpegFailure("avcodec_send_packet", result);
                return nullptr;
            }
            break;
        }
    }
}

MediaTime TrackReader::timeOf(const AVFrame *frame) const
{
    std::int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE)
        ts = frame->pts;
    if (ts == AV_NOPTS_VALUE)
        ts = 0;
    const AVRational tb = m_stream->time_base;
    // A base of 1/n is kept exact: ts 1001 at 1/30000 becomes 1001 over 30000. Other bases are
    // rounded to microseconds: ts 30 at 1001/30000 becomes 1001000, or 1.001 s.
    if (tb.num == 1 && tb.den > 0)
        return MediaTime(ts, tb.den);
    return MediaTime(av_rescale_q(ts, tb, AVRational{1, 1000000}), 1000000);
}

} // namespace platform
