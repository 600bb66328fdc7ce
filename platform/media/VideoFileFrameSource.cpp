#include "platform/media/VideoFileFrameSource.h"

#include "platform/foundation/Log.h"

#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoSink>

namespace platform {

namespace {
constexpr int kMostRestarts = 5;
}

VideoFileFrameSource::VideoFileFrameSource(const QString &path, QObject *parent)
    : FrameSource(parent), m_path(path), m_sink(std::make_unique<QVideoSink>()),
      m_player(std::make_unique<QMediaPlayer>())
{
    m_player->setVideoSink(m_sink.get());
    m_player->setLoops(QMediaPlayer::Infinite);
    // Direct: the sink hands frames over on whatever thread the backend renders on.
    connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        if (!frame.isValid())
            return;
        // The player shows its first frame once when it prerolls and again when it plays, and
        // the paused frame again when it resumes: a camera would not deliver those twice. Only
        // that first repeat goes: a file of one picture shows the same time at every turn.
        const bool justStarted = m_framesSinceStart++ < 2;
        if (frame.startTime() >= 0 && frame.startTime() == m_lastStart && justStarted && !m_repeatDropped.exchange(true))
            return;
        m_lastStart = frame.startTime();
        m_delivered = true;
        emit frameArrived(frame, m_clock.timestamp(frame.startTime()));
    }, Qt::DirectConnection);
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
        if (m_failed)
            return;
        // A file that has played is good: a stream error of a busy decoder is passing, so
        // the camera starts the file over (a few times) rather than going dark for good.
        if (m_delivered && m_restarts < kMostRestarts) {
            ++m_restarts;
            devLog(QStringLiteral("camera file %1: %2; starting it over").arg(m_path, text));
            QTimer::singleShot(0, this, [this] {
                m_player->setSource(QUrl()); // takes the pipeline down; no stop first (see below)
                m_player->setSource(QUrl::fromLocalFile(QFileInfo(m_path).absoluteFilePath()));
                if (m_running)
                    m_player->play();
            });
            return;
        }
        m_failed = true;
        m_running = false;
        devLog(QStringLiteral("camera file %1: %2").arg(m_path, text));
        emit failed(text);
    });
    m_player->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

// The player goes without a stop first: a stop seeks back to the start, which sets the
// decoding threads prerolling again, and taking the pipeline down while they do crashes the
// decoder now and then (inside GStreamer's libav decoder, mostly on a busy machine).
VideoFileFrameSource::~VideoFileFrameSource()
{
    m_sink->disconnect(this);
    m_player.reset();
}

void VideoFileFrameSource::start()
{
    if (m_failed)
        return;
    m_running = true;
    m_framesSinceStart = 0;
    m_repeatDropped = false;
    m_player->play();
}

void VideoFileFrameSource::stop()
{
    m_running = false;
    m_player->pause();
}

} // namespace platform
