#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

// Why a recording could not start, or stopped on its own.
enum class RecordingFailure {
    NoSoundServer,  // no sound server answers
    NoMicrophone,   // the server has no input to record from
    InputLost,      // the input (or the server) went away while recording
    CannotWrite,    // the recording's file cannot be written
    UnreadableFile, // the sound file standing in for the microphone cannot be read
};

// One recording as an input sees it: the input hands its chunks in on its own thread, and
// the recorder takes them on the main thread, when told that some are waiting, and once
// more when it stops, so that nothing that has arrived is lost. After end() chunks are
// dropped, so no stop request is lost to a chunk in flight.
class AudioInputSession
{
public:
    using Waiting = std::function<void()>; // called on the input's thread
    using Failure = std::function<void(RecordingFailure reason, QString why)>;

    AudioInputSession(Waiting waiting, Failure failure) : m_waiting(std::move(waiting)), m_failure(std::move(failure)) {}

    bool isActive() const { return m_active.load(std::memory_order_acquire); }
    void end() { m_active.store(false, std::memory_order_release); }

    // Interleaved 16-bit stereo at 44.1 kHz.
    void deliver(QByteArray pcm)
    {
        if (!isActive())
            return;
        bool first = false;
        {
            std::lock_guard lock(m_mutex);
            first = m_chunks.isEmpty();
            m_chunks.append(std::move(pcm));
        }
        if (first)
            m_waiting();
    }
    QList<QByteArray> takeChunks()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_chunks, {});
    }
    void fail(RecordingFailure reason, const QString &why) const
    {
        if (isActive())
            m_failure(reason, why);
    }

private:
    Waiting m_waiting;
    Failure m_failure;
    std::atomic<bool> m_active{true};
    std::mutex m_mutex;
    QList<QByteArray> m_chunks;
};

// Where a recording's samples come from: the desktop's microphone, or a sound file played
// as one on a machine without a microphone. Inputs run on a thread of their own; start and
// stop return at once.
class AudioInput
{
public:
    virtual ~AudioInput() = default;
    virtual void start(std::shared_ptr<AudioInputSession> session) = 0;
    virtual void stop() = 0;

    // The microphone, or the sound file named by the "microphone" setting.
    static std::unique_ptr<AudioInput> makeDefault();
};

} // namespace platform
