#include "render/RenderSession.h"

#include "app/shared/HomePaths.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"
#include "platform/media/AssetExportSession.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

using platform::devLog;

namespace {
// The writer's share of the fast pace's progress; the export (six output frames per
// written frame, and the sound) takes the rest.
constexpr double kWriterShare = 0.25;
} // namespace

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
    m_capture->setDelegate(nullptr);
    m_capture.reset();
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
        m_capture->setFrameCount(std::max(1, framesNeeded()));
        m_capture->startRecording();
        return;
    }
    QTimer::singleShot(int(kStartDelay * 1000), this, [this] { m_capture->startRecording(); });
    QTimer::singleShot(int((voiceDuration() + kStopMargin) * 1000), this, [this] { m_capture->stopRecording(); });
}

double RenderSession::progress() const
{
    if (m_done.load())
        return 1.0;
    const int needed = std::max(1, framesNeeded());
    const double written = std::min(1.0, double(m_capture->framesWritten()) / needed);
    double exported = 0.0;
    {
        std::lock_guard lock(m_exportMutex);
        if (m_export)
            exported = m_export->progress();
    }
    return std::min(1.0, kWriterShare * written + (1.0 - kWriterShare) * exported);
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
    if (m_done.exchange(true))
        return;
    emit finished(result);
}
