#pragma once

#include "platform/media/Composition.h"
#include "platform/media/VideoEncoding.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

// Renders a composition into a new file on a thread of its own: the video track through
// its video composition (frame rate, size, opacity), re-encoded as H.264, and the audio
// track re-encoded as AAC, both cut to the composition's duration.
//
// Rendering rules of this platform: a source frame shows from its presentation time until
// the next one; a picture of another size is stretched to the render size; where a video
// track has ended before the composition does, its last picture stays on screen (a gap
// inside the track shows black); an audio gap is silence.
class AssetExportSession : public std::enable_shared_from_this<AssetExportSession>
{
public:
    enum class Status { Unknown, Waiting, Exporting, Completed, Failed, Cancelled };
    enum class Preset { MediumQuality };
    enum class FileType { QuickTimeMovie, Mpeg4 };

    static std::shared_ptr<AssetExportSession> exportSessionWithAsset(std::shared_ptr<const MutableComposition> composition,
                                                                      Preset preset);
    ~AssetExportSession();

    // Set before exportAsynchronously; read-only afterwards.
    QString outputPath;
    FileType outputFileType = FileType::QuickTimeMovie;
    std::optional<VideoComposition> videoComposition;
    bool shouldOptimizeForNetworkUse = false; // the index (moov) before the media data
    int keyFrameInterval = 0; // video frames from one key frame to the next; 0: the encoder's choice

    // Starts the export. `completion` runs on the export's thread when it has ended in any
    // way; the session stays alive until then. A file already at outputPath makes it fail.
    void exportAsynchronously(std::function<void()> completion);
    void cancelExport();

    Status status() const { return m_status.load(); }
    QString errorText() const;
    // 0 to 1: the share of the video frames rendered so far.
    float progress() const { return m_progress.load(); }

    // The encoder settings of a preset.
    static H264Settings videoSettings(Preset preset);
    static int audioBitRatePerChannel(Preset preset);

private:
    AssetExportSession(std::shared_ptr<const MutableComposition> composition, Preset preset);
    bool run(QString *error);

    std::shared_ptr<const MutableComposition> m_composition;
    Preset m_preset;
    std::atomic<Status> m_status{Status::Unknown};
    std::atomic<float> m_progress{0.0f};
    std::atomic<bool> m_cancelled{false};
    bool m_keepOutput = false; // set and read on the export's thread
    mutable std::mutex m_mutex;
    QString m_error;
    std::thread m_thread;
};

} // namespace platform
