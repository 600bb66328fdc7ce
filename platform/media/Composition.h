#pragma once

#include "platform/media/MediaAsset.h"
#include "platform/media/MediaTime.h"

#include <QList>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace platform {

// A stretch of a source track placed on a composition track.
struct CompositionSegment
{
    MediaTimeRange target;   // where it plays in the composition
    MediaTime sourceStart;   // where it starts in the source track
    QString sourcePath;
    int sourceTrackID = -1;
};

// One track of a composition: source segments one after another on its timeline.
class CompositionTrack
{
public:
    CompositionTrack(MediaType type, int trackID) : m_type(type), m_trackID(trackID) {}

    MediaType mediaType() const { return m_type; }
    int trackID() const { return m_trackID; }

    // Places [range) of the asset's track at `atTime`; what lies at or after atTime moves
    // later by the inserted length. A range reaching past the end of the source track is
    // cut at that end. False (nothing inserted) when the track is not of this track's type
    // or nothing of the range exists in it.
    bool insertTimeRange(MediaTimeRange range, const MediaAsset &asset, const AssetTrack &track, MediaTime atTime);

    const QList<CompositionSegment> &segments() const { return m_segments; }
    MediaTime end() const { return m_segments.isEmpty() ? MediaTime::zero() : m_segments.last().target.end(); }

private:
    MediaType m_type;
    int m_trackID;
    QList<CompositionSegment> m_segments;
};

// Tracks built from pieces of media files, to be rendered by an AssetExportSession.
class MutableComposition
{
public:
    // The new track (owned by the composition) with the next free track id.
    CompositionTrack *addMutableTrack(MediaType type);
    QList<const CompositionTrack *> tracksWithMediaType(MediaType type) const;
    // The end of the longest track.
    MediaTime duration() const;

private:
    std::vector<std::unique_ptr<CompositionTrack>> m_tracks;
};

// How one video track shows during an instruction: its opacity, changed at given times.
class VideoCompositionLayerInstruction
{
public:
    explicit VideoCompositionLayerInstruction(int trackID) : m_trackID(trackID) {}
    int trackID() const { return m_trackID; }
    // From `time` on, the track shows at this opacity (1 before any change).
    void setOpacity(float opacity, MediaTime time);
    float opacityAt(MediaTime time) const;

private:
    int m_trackID;
    QList<std::pair<MediaTime, float>> m_changes; // in time order
};

struct VideoCompositionInstruction
{
    MediaTimeRange timeRange;
    QList<VideoCompositionLayerInstruction> layerInstructions;
};

// How the video of a composition is rendered: frame rate, picture size, and the
// instructions that say what shows when. The frame duration and the size have to be given.
struct VideoComposition
{
    QList<VideoCompositionInstruction> instructions;
    MediaTime frameDuration = MediaTime::zero();
    QSize renderSize;

    // The opacity of a track at a time: from the instruction covering the time (1 when no
    // instruction names the track).
    float opacityOf(int trackID, MediaTime time) const;
};

} // namespace platform
