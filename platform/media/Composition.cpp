/*
 * Builds an edit list in memory: tracks hold segments that point into source files by path, track
 * id and start time, and no media is read or copied here. Inserting rewrites a track's segment
 * list so that it stays sorted by target start and free of overlaps, which CompositionTrack::end()
 * and so duration() depend on. Opacity is kept apart from the segments and looked up by track id
 * and time.
 */
#include "platform/media/Composition.h"

#include <algorithm>

namespace platform {

bool CompositionTrack::insertTimeRange(MediaTimeRange range, const MediaAsset &asset, const AssetTrack &track,
                                       MediaTime atTime)
{
    if (track.mediaType != m_type || range.isEmpty())
        return false;
    // Clipped at both ends: asking for 0 to 10 s of a track that covers 1 to 8 s inserts 7 s, and
    // later segments move by those 7 s.
    const MediaTime start = maxTime(range.start, track.timeRange.start);
    const MediaTime end = minTime(range.end(), track.timeRange.end());
    if (end <= start)
        return false;
    CompositionSegment segment;
    segment.target = {atTime, end - start};
    segment.sourceStart = start;
    segment.sourcePath = asset.path();
    segment.sourceTrackID = track.trackID;

    // Segments at or after the insertion point move along; one that spans it is split.
    QList<CompositionSegment> result;
    for (const CompositionSegment &existing : m_segments) {
        if (existing.target.end() <= atTime) {
            result.append(existing);
        } else if (existing.target.start >= atTime) {
            CompositionSegment moved = existing;
            moved.target.start = moved.target.start + segment.target.duration;
            result.append(moved);
        } else {
            // Inserting 3 s at 4 s into a segment that plays 0 to 10 s from source time 2 s leaves
            // 0 to 4 s from source 2 s, and 7 to 13 s from source 6 s.
            CompositionSegment before = existing;
            before.target.duration = atTime - existing.target.start;
            CompositionSegment after = existing;
            after.sourceStart = existing.sourceStart + before.target.duration;
            after.target = {atTime + segment.target.duration, existing.target.duration - before.target.duration};
            result.append(before);
            result.append(after);
        }
    }
    // No other segment starts at atTime now, so sorting gives the new one a definite place. An
    // atTime past the end leaves a gap before it.
    result.append(segment);
    std::stable_sort(result.begin(), result.end(),
                     [](const CompositionSegment &a, const CompositionSegment &b) { return a.target.start < b.target.start; });
    m_segments = result;
    return true;
}

CompositionTrack *MutableComposition::addMutableTrack(MediaType type)
{
    // Ids count from 1. Each track has its own allocation, so pointers returned earlier stay valid
    // when the vector grows.
    m_tracks.push_back(std::make_unique<CompositionTrack>(type, int(m_tracks.size()) + 1));
    return m_tracks.back().get();
}

QList<const CompositionTrack *> MutableComposition::tracksWithMediaType(MediaType type) const
{
    QList<const CompositionTrack *> result;
    for (const auto &track : m_tracks)
        if (track->mediaType() == type)
            result.append(track.get());
    return result;
}

MediaTime MutableComposition::duration() const
{
    MediaTime longest = MediaTime::zero();
    for (const auto &track : m_tracks)
        longest = maxTime(longest, track->end());
    return longest;
}

void VideoCompositionLayerInstruction::setOpacity(float opacity, MediaTime time)
{
    // Finds the first strictly later change, so a second change at the same time lands after the
    // first and wins in opacityAt().
    auto it = std::find_if(m_changes.begin(), m_changes.end(), [&](const auto &change) { return time < change.first; });
    m_changes.insert(it, {time, std::clamp(opacity, 0.0f, 1.0f)});
}

float VideoCompositionLayerInstruction::opacityAt(MediaTime time) const
{
    float opacity = 1.0f;
    for (const auto &change : m_changes) {
        if (time < change.first)
            break;
        opacity = change.second;
    }
    return opacity;
}

float VideoComposition::opacityOf(int trackID, MediaTime time) const
{
    // An instruction that covers the time but does not name the track is passed over, and a later
    // one may still answer.
    for (const VideoCompositionInstruction &instruction : instructions) {
        if (!instruction.timeRange.contains(time))
            continue;
        for (const VideoCompositionLayerInstruction &layer : instruction.layerInstructions)
            if (layer.trackID() == trackID)
                return layer.opacityAt(time);
    }
    return 1.0f;
}

} // namespace platform
