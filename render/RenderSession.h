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
class PictureSequenceWriter;
}

// One rendering of the greeting video for the share screen, timed by the pace: the frame
// writer, the merge with the voice and the export (paced), or the one-pass writer (fast);
// then the album save.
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
// the writer appends one frame per 0.1 s and its completion starts the merge and export on
// the writer's queue. Fast: no silent video; the greeting video is written at once in one
// pass from the pictures and the voice (THCaptureUtilities::writeVideo), frame for frame the
// same pictures at the same times and the same sound. Either way `finished` comes on the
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

    // Any thread: 0 to 1, the real work done (fast: the video's frames encoded).
    double progress() const;
    // Any thread: true once `finished` or `recordingFailed` has been sent.
    bool isDone() const { return m_done.load(); }

    // The paced pace's frame writer (the fast pace leaves it idle).
    THCapture &capture() { return *m_capture; }

signals:
    // No silent video could be made (the writer's message, for the log); `finished`
    // follows with RecordingFailed.
    void recordingFailed(const QString &message);
    void finished(const ExportResult &result);

private:
    void recordingFinished(const QString &outputPath) override;
    void recordingFaild(const QString &message) override;
    void startFast();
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
    std::shared_ptr<platform::PictureSequenceWriter> m_writer; // fast; set on the main thread before it runs
    std::atomic<bool> m_done{false};
    bool m_started = false;
};

Q_DECLARE_METATYPE(ExportResult)
