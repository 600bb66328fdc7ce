#pragma once

#include "platform/media/SoundFile.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

namespace platform {

class SerialQueue;

// One sound as the cache holds it: its header at once, its samples once decoded; a long
// sound is never decoded whole, but played from its file (Streamed).
class CachedSound
{
public:
    enum class State { Decoding, Ready, Streamed, Failed };

    CachedSound(QString path, SoundFileInfo info) : m_path(std::move(path)), m_info(info) {}

    const QString &path() const { return m_path; }
    const SoundFileInfo &info() const { return m_info; }
    State state() const { return m_state.load(std::memory_order_acquire); }
    // Valid once state() is Ready; never changes after that.
    const DecodedSound *samples() const { return state() == State::Ready ? m_samples.get() : nullptr; }
    std::size_t bytes() const { return m_samples ? m_samples->samples.size() * sizeof(std::int16_t) : 0; }

    void finish(std::shared_ptr<const DecodedSound> samples);
    void finishAsStreamed() { m_state.store(State::Streamed, std::memory_order_release); }

private:
    QString m_path;
    SoundFileInfo m_info;
    std::shared_ptr<const DecodedSound> m_samples;
    std::atomic<State> m_state{State::Decoding};
};

// Decodes each short sound file once, on a queue of its own, and keeps the result for the
// next player of the same file; a longer one (by its header, or found so while decoding) is
// left to be played from its file. A file that changes on disk (the voice recording) is a
// new entry.
class SoundCache
{
public:
    // Sounds up to this long are decoded whole (about 10 MiB a minute).
    static constexpr double kLongestDecodedSeconds = 60.0;

    static SoundCache &shared();
    SoundCache();
    ~SoundCache();

    // Null when there is no sound at the path. The header is read on the caller's thread the
    // first time (a few reads); decoding runs on the decoding queue.
    std::shared_ptr<CachedSound> sound(const QString &path);

    // Waits until every decode asked for so far has finished (tests, benchmarks).
    void waitForDecoding();

private:
    void trim();

    struct Entry
    {
        std::shared_ptr<CachedSound> sound;
        std::uint64_t lastUse = 0;
    };

    std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
    std::uint64_t m_uses = 0;
    std::unique_ptr<SerialQueue> m_decoder;
};

} // namespace platform
