/*
 * Turns pictures and a voice into the greeting video and puts it in the photo album. mergeVideo()
 * lays the silent video and the voice into a composition and exports it; writeVideo() encodes the
 * pictures and the voice in one pass. Both leave the long work to an asynchronous call and end on
 * the main queue, in saveExported() or with an error result. The caller must keep the returned
 * object, since the callbacks hold it weakly, and a context object that has died silences the
 * completion.
 */
#include "render/THCaptureUtilities.h"

#include "app/shared/HomePaths.h"
#include "app/shared/VideoFormat.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/media/MediaAsset.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QUrl>

using platform::devLog;

namespace {

// Callers may pass no completion; the result is then dropped.
void finishWith(const THCaptureUtilities::Completion &completion, ExportResult result)
{
    if (completion)
        completion(result);
}

} // namespace

// Prefers the audio track's own length to the file's, and falls back to the latter when there is
// no audio track. A file that cannot be opened gives zero, which mergeVideo() can later report as
// a voice without length.
platform::MediaTime THCaptureUtilities::voiceDuration(const QString &audioPath)
{
    const auto asset = platform::MediaAsset::assetWithPath(audioPath);
    if (!asset)
        return platform::MediaTime::zero();
    const auto audioTracks = asset->tracksWithMediaType(platform::MediaType::Audio);
    return audioTracks.isEmpty() ? asset->duration() : audioTracks.first().timeRange.duration;
}

std::shared_ptr<platform::AssetExportSession> THCaptureUtilities::mergeVideo(const QString &videoPath,
                                                                             const QString &audioPath,
                                                                             const QString &finalVideoName,
                                                                             Completion completion, QObject *context,
                                                                             const platform::PhotoAlbum &album)
{
    // The raw pointer tells whether a context was given, the guard whether it is still alive. A
    // null context thus means call in any case, while a given one that has died means stay silent;
    // the raw pointer is compared with null and not followed.
    QPointer<QObject> guard(context);
    const QUrl audioUrl = QUrl::fromLocalFile(audioPath);
    const QUrl videoUrl = QUrl::fromLocalFile(videoPath);
    devLog(QStringLiteral("audioUrl=%1").arg(audioUrl.toString()));
    devLog(QStringLiteral("videoUrl=%1").arg(videoUrl.toString()));
    const auto audioAsset = platform::MediaAsset::assetWithPath(audioPath);
    const auto videoAsset = platform::MediaAsset::assetWithPath(videoPath);

    auto composition = std::make_shared<platform::MutableComposition>();
    platform::CompositionTrack *videoTrack = composition->addMutableTrack(platform::MediaType::Video);

    // The voice sets the length of everything: one of 8 s gives the range 0 to 8 s for both tracks
    // and for the instruction below. Without a readable voice it is zero.
    const platform::MediaTime duration = audioAsset ? voiceDuration(audioPath) : platform::MediaTime::zero();
    const platform::MediaTimeRange range{platform::MediaTime::zero(), duration};
    // The silent video normally outlasts the voice, so this cuts it to the voice's length;
    // a shorter one is inserted whole and the export holds its last picture to the end.
    if (videoAsset) {
        const auto sourceTracks = videoAsset->tracksWithMediaType(platform::MediaType::Video);
        if (!sourceTracks.isEmpty())
            videoTrack->insertTimeRange(range, *videoAsset, sourceTracks.first(), platform::MediaTime::zero());
    }
    if (audioAsset) {
        const auto sourceTracks = audioAsset->tracksWithMediaType(platform::MediaType::Audio);
        platform::CompositionTrack *audioTrack = composition->addMutableTrack(platform::MediaType::Audio);
        if (!sourceTracks.isEmpty())
            audioTrack->insertTimeRange(range, *audioAsset, sourceTracks.first(), platform::MediaTime::zero());
    }

    platform::VideoCompositionLayerInstruction layer(videoTrack->trackID());
    layer.setOpacity(0.0f, duration);
    platform::VideoCompositionInstruction instruction;
    instruction.timeRange = range;
    instruction.layerInstructions.append(layer);
    platform::VideoComposition videoComposition;
    videoComposition.instructions.append(instruction);
    videoComposition.frameDuration = platform::MediaTime(1, VideoFormat::kExportFramesPerSecond);
    videoComposition.renderSize = VideoFormat::size();

    devLog(QStringLiteral("videoName = %1").arg(finalVideoName));
    const QString exportPath = HomePaths::exportedVideo(finalVideoName);
    devLog(QStringLiteral("exportPath = %1").arg(exportPath));
    // Done before the check below, so that a video from an earlier rendering under the same name
    // does not pass for this one's result.
    if (QFile::exists(exportPath))
        QFile::remove(exportPath);

    if (videoTrack->segments().isEmpty()) {
        // Without a picture there is no greeting video to export.
        platform::devLogWarning(QStringLiteral("merge: no video to export from %1 and %2").arg(videoPath, audioPath));
        ExportResult result;
        result.outcome = ExportResult::Outcome::ExportFailed;
        result.exportPath = exportPath;
        // A voice that cannot be opened also has length zero here, so it is told as the first
        // reason.
        result.error = duration <= platform::MediaTime::zero() ? QStringLiteral("the voice has no length")
                                                               : QStringLiteral("the silent video cannot be read");
        // Even this early failure goes through the main queue, so the completion runs on the same
        // thread as after an export.
        platform::MainQueue::async([completion, result, guard, context] {
            if (context && !guard)
                return;
            finishWith(completion, result);
        });
        return nullptr;
    }

    auto exporter = platform::AssetExportSession::exportSessionWithAsset(
        composition, platform::AssetExportSession::Preset::MediumQuality);
    exporter->outputPath = exportPath;
    exporter->outputFileType = platform::AssetExportSession::FileType::QuickTimeMovie;
    exporter->videoComposition = videoComposition;
    exporter->keyFrameInterval = VideoFormat::kKeyFrameInterval;
    exporter->shouldOptimizeForNetworkUse = true;
    // The handler is handed to the exporter itself; a strong pointer in it could make the exporter
    // keep itself alive. In return the handler does nothing once the exporter's last holder has
    // dropped it.
    std::weak_ptr<platform::AssetExportSession> weak = exporter;
    // The album is copied into the handler because the parameter is a reference, and its owner may
    // be gone before the export ends.
    exporter->exportAsynchronously([weak, completion, guard, context, album] {
        auto session = weak.lock();
        if (!session)
            return;
        // The album's look at the file reads it: here, on the export's thread, not on the main thread.
        const bool compatible = session->status() == platform::AssetExportSession::Status::Completed &&
                                platform::PhotoAlbum::videoAtPathIsCompatibleWithSavedPhotosAlbum(session->outputPath);
        // From here the session is held strongly: exportDidFinish() still reads its status, path
        // and error.
        platform::MainQueue::async([session, compatible, completion, guard, context, album] {
            if (context && !guard)
                return;
            exportDidFinish(session, compatible, completion, guard.data(), album);
        });
    });
    return exporter;
}

std::shared_ptr<platform::PictureSequenceWriter> THCaptureUtilities::writeVideo(platform::PictureListPtr pictures,
                                                                                const QString &audioPath,
                                                                                const QString &finalVideoName,
                                                                                Completion completion, QObject *context,
                                                                                const platform::PhotoAlbum &album)
{
    QPointer<QObject> guard(context);
    devLog(QStringLiteral("audioUrl=%1").arg(QUrl::fromLocalFile(audioPath).toString()));
    devLog(QStringLiteral("videoName = %1").arg(finalVideoName));
    const QString exportPath = HomePaths::exportedVideo(finalVideoName);
    devLog(QStringLiteral("exportPath = %1").arg(exportPath));
    if (QFile::exists(exportPath))
        QFile::remove(exportPath);

    using Preset = platform::AssetExportSession::Preset;
    platform::PictureSequenceSettings settings;
    settings.renderSize = VideoFormat::size();
    // One picture stays for one tick of the writer's timescale, the same spacing as THCapture's
    // frames, while the frame rate is the export's. Were these 10 and 30, each picture would fill
    // 3 frames of the video.
    settings.pictureDuration = platform::MediaTime(1, VideoFormat::kWriterTimescale);
    settings.frameRate = VideoFormat::kExportFramesPerSecond;
    settings.video = platform::AssetExportSession::videoSettings(Preset::MediumQuality);
    settings.video.keyFrameInterval = VideoFormat::kKeyFrameInterval;
    // Four threads keep the pictures' encoder beside the sound's, which takes longer anyway;
    // each further thread holds frames of its own in the encoder.
    settings.video.threads = 4;
    settings.audioBitRatePerChannel = platform::AssetExportSession::audioBitRatePerChannel(Preset::MediumQuality);
    // These match the QuickTime type and the network setting of mergeVideo(); an index at the
    // front lets a player start before it has the whole file.
    settings.quickTime = true;
    settings.indexFirst = true;
    auto writer = platform::PictureSequenceWriter::create(std::move(pictures), audioPath, exportPath, settings);
    std::weak_ptr<platform::PictureSequenceWriter> weak = writer;
    writer->writeAsynchronously([weak, completion, guard, context, album, exportPath] {
        auto done = weak.lock();
        if (!done)
            return;
        // On success the outcome keeps its initial value here; saveExported() sets it on each of
        // its ways out.
        ExportResult result;
        result.exportPath = exportPath;
        const bool completed = done->status() == platform::PictureSequenceWriter::Status::Completed;
        if (!completed) {
            result.outcome = ExportResult::Outcome::ExportFailed;
            result.error = done->errorText();
        }
        // The album's look at the file reads it: here, not on the main thread.
        const bool compatible = completed && platform::PhotoAlbum::videoAtPathIsCompatibleWithSavedPhotosAlbum(exportPath);
        platform::MainQueue::async([result, completed, compatible, completion, guard, context, album] {
            if (context && !guard)
                return;
            if (!completed) {
                platform::devLogWarning(QStringLiteral("export failed: %1").arg(result.error));
                finishWith(completion, result);
                return;
            }
            saveExported(result, compatible, completion, guard.data(), album);
        });
    });
    return writer;
}

// Main-thread half of the export: a failure goes to the completion at once, a finished file goes
// on to the album with the compatibility already found out on the export's thread.
void THCaptureUtilities::exportDidFinish(const std::shared_ptr<platform::AssetExportSession> &exporter, bool compatible,
                                         Completion completion, QObject *context, const platform::PhotoAlbum &album)
{
    ExportResult result;
    result.exportPath = exporter->outputPath;
    if (exporter->status() != platform::AssetExportSession::Status::Completed) {
        platform::devLogWarning(QStringLiteral("export failed: %1").arg(exporter->errorText()));
        result.outcome = ExportResult::Outcome::ExportFailed;
        result.error = exporter->errorText();
        finishWith(completion, result);
        return;
    }
    saveExported(result, compatible, completion, context, album);
}

// The last step of both ways. The result is passed by value and filled in as it goes: it comes
// with the export path and leaves with the outcome, and with the album path if the save succeeded.
void THCaptureUtilities::saveExported(ExportResult result, bool compatible, Completion completion, QObject *context,
                                      const platform::PhotoAlbum &album)
{
    if (!compatible) {
        platform::devLogWarning(QStringLiteral("the album cannot take %1").arg(result.exportPath));
        result.outcome = ExportResult::Outcome::NotCompatible;
        result.error = QStringLiteral("the album cannot take this file");
        finishWith(completion, result);
        return;
    }
    // A new guard, because the album write can end later and the context can die in between.
    QPointer<QObject> guard(context);
    album.writeVideoAtPathToSavedPhotosAlbum(
        result.exportPath,
        [completion, result, guard, context](const QString &savedPath, const QString &error) mutable {
            if (context && !guard)
                return;
            // An empty saved path decides on failure, not the error text, which is passed on
            // either way.
            result.outcome = savedPath.isEmpty() ? ExportResult::Outcome::AlbumWriteFailed : ExportResult::Outcome::Saved;
            result.albumPath = savedPath;
            result.error = error;
            finishWith(completion, result);
        },
        context);
}
