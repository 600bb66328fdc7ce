#pragma once

#include "platform/media/FrameSource.h"

#include <atomic>
#include <memory>

class QMediaPlayer;
class QVideoSink;

namespace platform {

// A video file played as a camera: decoded at its own pace, looped for ever, without sound.
// Frames come out of a QVideoSink, as a camera's do.
class VideoFileFrameSource : public FrameSource
{
    Q_OBJECT
public:
    explicit VideoFileFrameSource(const QString &path, QObject *parent = nullptr);
    ~VideoFileFrameSource() override;

    void start() override;
    void stop() override; // pauses: the next start continues where the picture stopped
    bool isRunning() const override { return m_running; }

private:
    QString m_path;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaPlayer> m_player;
    FrameClock m_clock;
    std::atomic<qint64> m_lastStart{-1};
    std::atomic<int> m_framesSinceStart{0}; // frames shown since the last start (or since made)
    std::atomic<bool> m_repeatDropped{false};
    bool m_running = false;
    bool m_failed = false;
    std::atomic<bool> m_delivered{false}; // a frame has come out: the file itself is sound
    int m_restarts = 0;
};

} // namespace platform
