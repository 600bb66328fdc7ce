/*
 * Turns a composition track's audio into one unbroken run of samples for the AAC encoder, up to a
 * position the caller names. feedUntil walks on from m_position: where a segment covers it,
 * feedSegment decodes the source and passes parts of frames through writePart; elsewhere silence
 * fills the gap. The open reader, the current frame and its start are kept between calls, so one
 * call may stop inside a frame and the next goes on from there.
 */
#include "platform/media/AudioFeeder.h"

#include "platform/media/MediaAsset.h"

#include <algorithm>

namespace platform {

bool AudioFeeder::feedUntil(std::int64_t until, const H264Encoder::PacketSink &sink, QString *error)
{
    while (m_position < until) {
        const CompositionSegment *segment = segmentAt(m_position);
        if (!segment) {
            // Without a later segment nextSegmentStart gives INT64_MAX, so the silence ends at
            // `until`.
            const std::int64_t next = std::min(until, nextSegmentStart(m_position));
            if (!m_encoder->writeSilence(int(next - m_position), sink, error))
                return false;
            m_position = next;
            continue;
        }
        const std::int64_t segmentEnd = std::min(until, segment->target.end().in(m_rate));
        if (!feedSegment(*segment, segmentEnd, sink, error))
            return false;
    }
    return true;
}

// The range is half-open: a segment from 0 to 1000 covers 999 but not 1000, so adjoining segments
// do not both claim the boundary. Where segments overlap, the first in the track's order plays.
const CompositionSegment *AudioFeeder::segmentAt(std::int64_t position) const
{
    for (const CompositionSegment &segment : m_track->segments())
        if (segment.target.start.in(m_rate) <= position && position < segment.target.end().in(m_rate))
            return &segment;
    return nullptr;
}

std::int64_t AudioFeeder::nextSegmentStart(std::int64_t position) const
{
    std::int64_t next = INT64_MAX;
    for (const CompositionSegment &segment : m_track->segments()) {
        const std::int64_t start = segment.target.start.in(m_rate);
        // Strictly later, so the silence in feedUntil moves forward even past a segment of no
        // length, which segmentAt cannot find.
        if (start > position)
            next = std::min(next, start);
    }
    return next;
}

bool AudioFeeder::feedSegment(const CompositionSegment &segment, std::int64_t until,
                              const H264Encoder::PacketSink &sink, QString *error)
{
    // Segments are told apart by address, so the track's segments must stay in place between
    // calls.
    if (&segment != m_segment) {
        m_segment = &segment;
        m_reader = TrackReader::open(segment.sourcePath, segment.sourceTrackID, error);
        if (!m_reader)
            return false;
        // The old frame came from the reader just replaced and must not be used again.
        m_frame = nullptr;
    }
    // Composition position p plays source sample p - targetStart + sourceStart.
    const std::int64_t offset = segment.sourceStart.in(m_rate) - segment.target.start.in(m_rate);
    while (m_position < until) {
        // With a target start of 5000 and a source start of 1000 the offset is -4000, so position
        // 5000 wants source sample 1000. Frames that end at or before the wanted sample are passed
        // over.
        if (!m_frame || m_frameStart + m_frame->nb_samples <= m_position + offset) {
            m_frame = m_reader->nextFrame(error);
            if (!m_frame) {
                if (m_reader->failed())
                    return false;
                // The source ran out early: silence for the rest of the segment.
                if (!m_encoder->writeSilence(int(until - m_position), sink, error))
                    return false;
                m_position = until;
                return true;
            }
            // Positions count samples at m_rate and nothing here resamples, so another rate would
            // shift the timing.
            if (m_frame->sample_rate != m_rate) {
                *error = QStringLiteral("audio segments of different sample rates");
                return false;
            }
            m_frameStart = m_reader->timeOf(m_frame).in(m_rate);
            // Back to the test above, as the new frame may also end too early.
            continue;
        }
        const std::int64_t wanted = m_position + offset;
        if (wanted < m_frameStart) { // a hole in the source
            const int count = int(std::min(until - m_position, m_frameStart - wanted));
            if (!m_encoder->writeSilence(count, sink, error))
                return false;
            m_position += count;
            continue;
        }
        // A frame of 1024 samples starting at 1024, with sample 1500 wanted, gives a skip of 476
        // and at most 548 samples to write.
        const int skip = int(wanted - m_frameStart);
        const int count = int(std::min<std::int64_t>(m_frame->nb_samples - skip, until - m_position));
        if (!writePart(skip, count, sink, error))
            return false;
        m_position += count;
    }
    return true;
}

// Samples [skip, skip + count) of the current frame.
bool AudioFeeder::writePart(int skip, int count, const H264Encoder::PacketSink &sink, QString *error)
{
    // The encoder takes samples from the front of a frame, so a part that starts further in is
    // first copied to a frame of its own.
    if (skip == 0)
        return m_encoder->write(m_frame, count, sink, error);
    AVFramePtr part(av_frame_alloc());
    part->format = m_frame->format;
    part->sample_rate = m_frame->sample_rate;
    av_channel_layout_copy(&part->ch_layout, &m_frame->ch_layout);
    part->nb_samples = count;
    // The format, channel layout and sample count must be set before this call, which sizes the
    // buffers from them.
    if (av_frame_get_buffer(part.get(), 0) < 0) {
        *error = QStringLiteral("out of memory for audio");
        return false;
    }
    av_samples_copy(part->extended_data, m_frame->extended_data, 0, skip, count, m_frame->ch_layout.nb_channels,
                    AVSampleFormat(m_frame->format));
    return m_encoder->write(part.get(), count, sink, error);
}

int AudioFeeder::sourceSampleRate(const CompositionTrack *track)
{
    for (const CompositionSegment &segment : track->segments()) {
        if (auto asset = MediaAsset::assetWithPath(segment.sourcePath))
            for (const AssetTrack &t : asset->tracks())
                if (t.trackID == segment.sourceTrackID && t.sampleRate > 0)
                    return t.sampleRate;
    }
    return 44100;
}

// Looked up apart from the rate, so the two can come from different segments when a track states
// just one of them.
int AudioFeeder::sourceChannelCount(const CompositionTrack *track)
{
    for (const CompositionSegment &segment : track->segments()) {
        if (auto asset = MediaAsset::assetWithPath(segment.sourcePath))
            for (const AssetTrack &t : asset->tracks())
                if (t.trackID == segment.sourceTrackID && t.channelCount > 0)
                    return t.channelCount;
    }
    return 2;
}

} // namespace platform
