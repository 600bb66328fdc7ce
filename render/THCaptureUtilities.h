#pragma once

#include "platform/media/AssetExportSession.h"
#include "platform/media/MediaTime.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/media/PictureList.h"
#include "platform/media/PictureSequenceWriter.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;

// How a merge ended, as the share screen needs it.
struct ExportResult
{
    enum class Outcome {
        Saved,            // exported and copied into the album
        AlbumWriteFailed, // exported, but the album copy failed
        NotCompatible,    // exported, but the album refuses the file
        ExportFailed,     // no video was exported
        RecordingFailed,  // no silent video could be written (see RenderSession)
    };
    Outcome outcome = Outcome::ExportFailed;
    QString exportPath; // HomePaths::exportedVideo(finalVideoName); exists unless ExportFailed
    QString albumPath;  // the album's copy when Saved
    QString error;      // why, when not Saved

    bool exported() const { return outcome != Outcome::ExportFailed && outcome != Outcome::RecordingFailed; }
    bool savedToAlbum() const { return outcome == Outcome::Saved; }
};

// Makes the greeting video and saves it to the album, in one of two ways: mergeVideo cuts the
// silent video of the frame writer to the voice's length, lays the voice under it as the only
// sound and exports the result; writeVideo makes the same video in one pass straight from the
// final pictures and the voice.
//
// The greeting video: QuickTime container (under its ".mp4" name) with the index before the
// media data, H.264 in the video's format (VideoFormat) and AAC, exactly as long as the voice;
// each final picture held for its picture time in list order, looping. Where the silent video
// is shorter than the voice its last picture stays to the end.
class THCaptureUtilities
{
public:
    using Completion = std::function<void(const ExportResult &result)>;

    // Builds the composition and starts the export to HomePaths::exportedVideo(finalVideoName), which
    // replaces an earlier file of that name. Returns at once (any thread) with the running
    // export (its progress() follows the work), or null when the video has no picture to
    // export. `completion` runs on the main thread once the album save has ended, or as soon
    // as the export has failed; every outcome but Saved is a failure the user should hear
    // of. Nothing is reported once `context` is gone.
    static std::shared_ptr<platform::AssetExportSession> mergeVideo(const QString &videoPath, const QString &audioPath,
                                                                    const QString &finalVideoName,
                                                                    Completion completion, QObject *context = nullptr,
                                                                    const platform::PhotoAlbum &album = platform::PhotoAlbum::standard());

    // The same video in one pass: each final picture converted once and held for its picture
    // time of the export's frames, looping, cut to the voice, with the voice encoded beside it. Returns at
    // once with the running writer (its progress() follows the work); `completion` as for
    // mergeVideo. The picture list must not change until `completion` has run.
    static std::shared_ptr<platform::PictureSequenceWriter> writeVideo(platform::PictureListPtr pictures,
                                                                       const QString &audioPath,
                                                                       const QString &finalVideoName,
                                                                       Completion completion, QObject *context = nullptr,
                                                                       const platform::PhotoAlbum &album = platform::PhotoAlbum::standard());

    // Main thread: a completed export goes to the album if the album can take it (`compatible`,
    // looked at on the export's thread); any other ends with ExportFailed.
    static void exportDidFinish(const std::shared_ptr<platform::AssetExportSession> &exporter, bool compatible,
                                Completion completion, QObject *context, const platform::PhotoAlbum &album);

    // The voice's length: the length the video is cut to (zero when it cannot be read).
    static platform::MediaTime voiceDuration(const QString &audioPath);

private:
    // Main thread: an exported file goes to the album if the album can take it (`compatible`).
    static void saveExported(ExportResult result, bool compatible, Completion completion, QObject *context,
                             const platform::PhotoAlbum &album);
};
