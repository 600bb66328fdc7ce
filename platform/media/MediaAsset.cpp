/*
 * Opens a media file with FFmpeg just long enough to describe it. assetWithPath probes the file,
 * turns the usable audio and video streams into AssetTrack entries with exact times, and closes
 * the input when it returns. A file that cannot be opened or yields no usable track gives null, so
 * an asset that is returned has at least one track.
 */
#include "platform/media/MediaAsset.h"

#include "platform/media/FfmpegHandles.h"
#include "platform/media/VideoEncoding.h"

#include <QFile>

namespace platform {

namespace {

// A track's length in its own time base: the stream's duration when the container records
// one, else what the container says for the whole file.
MediaTimeRange streamRange(const AVFormatContext *format, const AVStream *stream)
{
    // MediaTime can hold a time base only when it is one over something. With 1/90000, a duration
    // of 180000 is kept exactly as 180000/90000, 2 seconds. With 1001/30000 the scale is 0 and the
    // times are rounded to microseconds: 300 ticks become 10010000/1000000.
    const std::int32_t scale = stream->time_base.den > 0 && stream->time_base.num == 1 ? stream->time_base.den : 0;
    const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        if (scale)
            return {MediaTime(start, scale), MediaTime(stream->duration, scale)};
        const AVRational micro{1, 1000000};
        return {MediaTime(av_rescale_q(start, stream->time_base, micro), 1000000),
                MediaTime(av_rescale_q(stream->duration, stream->time_base, micro), 1000000)};
    }
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        return {MediaTime::zero(), MediaTime(format->duration, AV_TIME_BASE)};
    return {};
}

} // namespace

std::shared_ptr<MediaAsset> MediaAsset::assetWithPath(const QString &path)
{
    quietFfmpegLog();
    const QByteArray fileName = QFile::encodeName(path);
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, fileName.constData(), nullptr, nullptr) < 0)
        return nullptr;
    // Owned only from here on: avformat_open_input frees the context itself when it fails.
    AVInputFormatContextPtr format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return nullptr;

    auto asset = std::make_shared<MediaAsset>();
    asset->m_path = path;
    asset->m_formatName = QString::fromLatin1(format->iformat->name);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *stream = format->streams[i];
        const AVCodecParameters *parameters = stream->codecpar;
        if (parameters->codec_type != AVMEDIA_TYPE_VIDEO && parameters->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
            continue; // cover art is not a video track
        if (!avcodec_find_decoder(parameters->codec_id))
            continue;
        AssetTrack track;
        // Skipped streams still count, so ids can have gaps: with cover art as stream 0, the first
        // track here has id 1.
        track.trackID = int(i);
        track.mediaType = parameters->codec_type == AVMEDIA_TYPE_VIDEO ? MediaType::Video : MediaType::Audio;
        track.timeRange = streamRange(format.get(), stream);
        track.codecName = QString::fromLatin1(avcodec_get_name(parameters->codec_id));
        if (track.mediaType == MediaType::Video) {
            if (parameters->width <= 0 || parameters->height <= 0)
                continue;
            track.naturalSize = QSize(parameters->width, parameters->height);
        } else {
            if (parameters->sample_rate <= 0 || parameters->ch_layout.nb_channels <= 0)
                continue;
            track.sampleRate = parameters->sample_rate;
            track.channelCount = parameters->ch_layout.nb_channels;
        }
        // Ends are compared, not lengths: a track starting at 0.5 s and lasting 2 s makes the
        // asset 2.5 s long. A track of unknown length has an empty range and adds nothing.
        asset->m_duration = maxTime(asset->m_duration, track.timeRange.end());
        asset->m_tracks.append(track);
    }
    if (asset->m_tracks.isEmpty())
        return nullptr;
    return asset;
}

QList<AssetTrack> MediaAsset::tracksWithMediaType(MediaType type) const
{
    QList<AssetTrack> result;
    for (const AssetTrack &track : m_tracks)
        if (track.mediaType == type)
            result.append(track);
    return result;
}

} // namespace platform
