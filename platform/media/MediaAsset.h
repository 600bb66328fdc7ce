#pragma once

#include "platform/media/MediaTime.h"

#include <QList>
#include <QSize>
#include <QString>

#include <memory>

namespace platform {

enum class MediaType { Video, Audio };

// One track of a media file as libavformat sees it.
struct AssetTrack
{
    int trackID = -1;       // the stream index in the file
    MediaType mediaType = MediaType::Video;
    MediaTimeRange timeRange; // from the track's first presentation time, for its duration
    QSize naturalSize;        // video only
    int sampleRate = 0;       // audio only
    int channelCount = 0;     // audio only
    QString codecName;
};

// A media file opened for reading: its tracks and duration. Only the description is kept;
// readers open the file again for the samples.
class MediaAsset
{
public:
    // Null when libavformat cannot open the file or finds no track it can decode.
    static std::shared_ptr<MediaAsset> assetWithPath(const QString &path);

    const QString &path() const { return m_path; }
    // The longest of the tracks.
    MediaTime duration() const { return m_duration; }
    const QList<AssetTrack> &tracks() const { return m_tracks; }
    QList<AssetTrack> tracksWithMediaType(MediaType type) const;
    // The container's own name ("mov,mp4,m4a,3gp,3g2,mj2", "caf", ...).
    const QString &formatName() const { return m_formatName; }

private:
    QString m_path;
    QString m_formatName;
    MediaTime m_duration;
    QList<AssetTrack> m_tracks;
};

} // namespace platform
