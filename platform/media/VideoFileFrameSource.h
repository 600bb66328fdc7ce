#pragma once

#include "platform/media/FrameSource.h"

#include <memory>

namespace platform {

// A video file played as a camera: decoded at its own pace, looped for ever, without sound.
// Frames come out as a camera's do, on a thread of the source's own. The file is read with
// FFmpeg on one decoding thread, opened anew for every turn, and only the picture in hand is
// held: a camera stand-in costs a camera's memory, not a player's.
class VideoFileFrameSource : public FrameSource
{
    Q_OBJECT
public:
    explicit VideoFileFrameSource(const QString &path, QObject *parent = nullptr);
    ~VideoFileFrameSource() override; // never waits for the reader: it ends on its own

    void start() override;
    void stop() override; // pauses: the next start continues where the picture stopped
    bool isRunning() const override { return m_running; }

    struct Reader;

private:
    void readerFailed(const QString &reason);

    std::shared_ptr<Reader> m_reader;
    bool m_running = false;
    bool m_started = false; // the reader's thread runs from the first start on
    bool m_failed = false;
};

} // namespace platform
