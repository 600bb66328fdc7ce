/*
 * Runs one rendering and brings it down to a single finished signal. Paced, two timers start and
 * stop the frame writer, whose completion on its own queue builds the merge and export; fast, one
 * writer makes the video directly. Results and failures of both paces meet in finish(), where the
 * first one wins. The export pointer is set on the writer's queue and read from elsewhere, hence
 * its mutex.
 */
#include "render/RenderSession.h"

#include "app/shared/HomePaths.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/media/AssetExportSession.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

using platform::devLog;
using platform::devLogf;

RenderSession::RenderSession(platform::PictureListPtr readyPictures, const QString &voicePath,
                             const QString &finalVideoName, RenderPace pace, QObject *parent,
                             const platform::PhotoAlbum &album)
    : QObject(parent), m_pictures(std::move(readyPictures)), m_voicePath(voicePath), m_finalVideoName(finalVideoName),
      m_pace(pace), m_album(album), m_voiceDuration(THCaptureUtilities::voiceDuration(voicePath)),
      m_capture(std::make_unique<THCapture>(m_pictures))
{
    m_capture->setDelegate(this);
    devLog(QStringLiteral("audioUrl = %1").arg(voicePath));
    platform::devLogf("recPlayer.duration = %f", m_voiceDuration.seconds());
}

RenderSession::~RenderSession()
{
    // Clearing the delegate waits out a call in progress, and dropping the capture waits for its
    // queue. After these two steps recordingFinished() cannot store a new export, so the one
    // cancelled below is the last.
    m_capture->setDelegate(nullptr);
    m_capture.reset();
    if (m_writer)
        m_writer->cancel();
    std::lock_guard lock(m_exportMutex);
    if (m_export)
        m_export->cancelExport();
}

void RenderSession::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_pace == RenderPace::Fast) {
        startFast();
        return;
    }
    // Both timers count from now, not from each other: a voice of 10 s gives a start at 1000 ms
    // and a stop at 13500 ms. With this as context they die with the session.
    QTimer::singleShot(int(kStartDelay * 1000), this, [this] { m_capture->startRecording(); });
    QTimer::singleShot(int((voiceDuration() + kStopMargin) * 1000), this, [this] { m_capture->stopRecording(); });
}

void RenderSession::startFast()
{
    devLogf("nCount = %d", m_pictures ? int(m_pictures->count()) : 0);
    if (!m_pictures || m_pictures->isEmpty()) {
        // Nothing to show: told the way a writer without pictures tells it.
        recordingFaild(QStringLiteral("没有可写入视频的图片 (readyPictures is empty)"));
        return;
    }
    devLog(QStringLiteral("生成视频..."));
    QPointer<RenderSession> self(this);
    m_writer = THCaptureUtilities::writeVideo(
        m_pictures, m_voicePath, m_finalVideoName,
        [self](const ExportResult &result) {
            if (self)
                self->finish(result);
        },
        this, m_album);
}

double RenderSession::progress() const
{
    if (m_done.load())
        return 1.0;
    if (m_writer)
        return m_writer->progress();
    // Paced: the overlay keeps its own time; this only follows the export.
    std::lock_guard lock(m_exportMutex);
    return m_export ? m_export->progress() : 0.0;
}

void RenderSession::recordingFinished(const QString &outputPath)
{
    // On the writer's queue.
    devLog(QStringLiteral("outputPath = %1").arg(outputPath));
    devLog(QStringLiteral("videoName = %1").arg(outputPath));
    QPointer<RenderSession> self(this);
    auto exporter = THCaptureUtilities::mergeVideo(
        outputPath, m_voicePath, m_finalVideoName,
        [self](const ExportResult &result) {
            if (self)
                self->finish(result);
        },
        this, m_album);
    // mergeVideo() returns null if there is nothing to export; progress() then reads 0 until the
    // completion reaches finish().
    std::lock_guard lock(m_exportMutex);
    m_export = std::move(exporter);
}

void RenderSession::recordingFaild(const QString &message)
{
    // On the writer's queue.
    platform::devLogWarning(message);
    QPointer<RenderSession> self(this);
    platform::MainQueue::async(this, [self, message] {
        if (!self)
            return;
        emit self->recordingFailed(message);
        ExportResult result;
        result.outcome = ExportResult::Outcome::RecordingFailed;
        result.exportPath = HomePaths::exportedVideo(self->m_finalVideoName);
        result.error = message;
        self->finish(result);
    });
}

void RenderSession::finish(const ExportResult &result)
{
    // exchange() hands back the old value, so a second result is dropped. The flag is up before
    // the signal, so a slot that asks progress() gets 1.0.
    if (m_done.exchange(true))
        return;
    emit finished(result);
}
