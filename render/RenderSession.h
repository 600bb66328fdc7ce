#pragma once

#include "platform/media/PhotoAlbum.h"
#include "platform/media/PictureList.h"
#include "render/RenderPace.h"
#include "render/THCapture.h"
#include "render/THCaptureUtilities.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

namespace platform {
class AssetExportSession;
}

// One rendering of the greeting video for the share screen: the frame writer, the merge with
// the voice, the export and the album save, timed by the pace.
//
//   auto *render = new RenderSession(greeting.readyPictures, HomePaths::voiceFile(),
//                                    greeting.finalVideoName, renderPaceSetting(), this);
//   connect(render, &RenderSession::finished, this, [](const ExportResult &r) { ... });
//   render->start();                       // main thread
//   fPlayerDuration = render->fPlayerDuration();
//
// The overlay (platform::ui::ProgressHUD) runs its own task: paced, it sleeps 1 s, shows
// "正在处理" with p += 1 / fPlayerDuration() each second until p >= 1, then "Checkmark.png"
// with "处理完毕" for 1 s; fast, the same stages with progress() polled until isDone().
// `finished` comes once with the outcome: RecordingFailed means no video could be made
// (the screen says so); any other outcome is told by
// platform::ui::showAlbumSaveAlert(result.savedToAlbum()).
//
// Paced: startRecording 1.0 s after start(), stopRecording at the voice's length + 3.5 s;
// the writer appends one frame per 0.1 s. Fast: the writer starts at once with exactly the
// frames the voice needs and no pause; the merge follows as soon as it is done. Either way
// the writer's completion starts the merge on the writer's queue and `finished` comes on the
// main thread after the album save (or as soon as something failed). Destroying the session
// stops what runs and reports nothing more.
class RenderSession : public QObject, private THCaptureDelegate
{
    Q_OBJECT
public:
    static constexpr double kStartDelay = 1.0;   // seconds from start() to startRecording
    static constexpr double kStopMargin = 3.5;   // stopRecording at the voice's length + this

    RenderSession(platform::PictureListPtr readyPictures, const QString &voicePath, const QString &finalVideoName,
                  RenderPace pace, QObject *parent = nullptr,
                  const platform::PhotoAlbum &album = platform::PhotoAlbum::standard());
    ~RenderSession() override;

    void start();

    RenderPace pace() const { return m_pace; }
    // The voice's length in seconds (read when the session is made).
    double voiceDuration() const { return m_voiceDuration.seconds(); }
    // Voice length + 3.5 s: what the paced overlay is timed by.
    float fPlayerDuration() const { return float(voiceDuration() + kStopMargin); }
    // Frames the video needs: every frame starting before the voice ends.
    int framesNeeded() const { return THCapture::framesForDuration(m_voiceDuration); }

    // Any thread: 0 to 1, the real work done (frames written, then the export's frames).
    double progress() const;
    // Any thread: true once `finished` or `recordingFailed` has been sent.
    bool isDone() const { return m_done.load(); }

    THCapture &capture() { return *m_capture; }

signals:
    // No silent video could be made (the writer's message, for the log); `finished`
    // follows with RecordingFailed.
    void recordingFailed(const QString &message);
    void finished(const ExportResult &result);

private:
    void recordingFinished(const QString &outputPath) override;
    void recordingFaild(const QString &message) override;
    void finish(const ExportResult &result);

    platform::PictureListPtr m_pictures;
    QString m_voicePath;
    QString m_finalVideoName;
    RenderPace m_pace;
    platform::PhotoAlbum m_album;
    platform::MediaTime m_voiceDuration;
    std::unique_ptr<THCapture> m_capture;
    mutable std::mutex m_exportMutex;
    std::shared_ptr<platform::AssetExportSession> m_export;
    std::atomic<bool> m_done{false};
    bool m_started = false;
};

Q_DECLARE_METATYPE(ExportResult)
