#pragma once

#include "platform/media/Composition.h"
#include "platform/media/TrackReader.h"
#include "platform/media/VideoEncoding.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace platform {

// The samples of a composition's audio track, at the composition's sample positions, into
// an AAC encoder: each segment decoded from its source file, silence where no segment plays
// or a source ends early. Positions only move forward.
class AudioFeeder
{
public:
    AudioFeeder(const CompositionTrack *track, AacEncoder *encoder, int sampleRate)
        : m_track(track), m_encoder(encoder), m_rate(sampleRate)
    {
    }

    // Feeds samples until the composition sample position `until`.
    bool feedUntil(std::int64_t until, const H264Encoder::PacketSink &sink, QString *error);
    std::int64_t position() const { return m_position; }

    // The sample rate and channel count of the track's first source (44100 Hz, stereo when
    // none can be read).
    static int sourceSampleRate(const CompositionTrack *track);
    static int sourceChannelCount(const CompositionTrack *track);

private:
    const CompositionSegment *segmentAt(std::int64_t position) const;
    std::int64_t nextSegmentStart(std::int64_t position) const;
    bool feedSegment(const CompositionSegment &segment, std::int64_t until, const H264Encoder::PacketSink &sink,
                     QString *error);
    bool writePart(int skip, int count, const H264Encoder::PacketSink &sink, QString *error);

    const CompositionTrack *m_track;
    AacEncoder *m_encoder;
    int m_rate;
    std::int64_t m_position = 0;
    const CompositionSegment *m_segment = nullptr;
    std::unique_ptr<TrackReader> m_reader;
    AVFrame *m_frame = nullptr;
    std::int64_t m_frameStart = 0;
};

} // namespace platform
