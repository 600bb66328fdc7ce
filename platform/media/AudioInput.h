#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace platform {

// One recording as an input sees it: where its samples go and whether they are still
// wanted. The input calls it on its own thread; stop() on the recorder's side makes every
// later chunk a no-op, so no stop request is lost to a chunk in flight.
class AudioInputSession
{
public:
    using Chunk = std::function<void(QByteArray pcm)>;
    using Failure = std::function<void(QString why)>;

    AudioInputSession(Chunk chunk, Failure failure) : m_chunk(std::move(chunk)), m_failure(std::move(failure)) {}

    bool isActive() const { return m_active.load(std::memory_order_acquire); }
    void end() { m_active.store(false, std::memory_order_release); }

    // Interleaved 16-bit stereo at 44.1 kHz.
    void deliver(QByteArray pcm) const
    {
        if (isActive())
            m_chunk(std::move(pcm));
    }
    void fail(const QString &why) const
    {
        if (isActive())
            m_failure(why);
    }

private:
    Chunk m_chunk;
    Failure m_failure;
    std::atomic<bool> m_active{true};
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
