/*
 * Keeps one shared CachedSound for each version of a sound file. sound() reads the header on the
 * calling thread and returns at once, while a serial queue decodes the samples; sounds longer than
 * the limit are marked as streamed instead. After each decoding trim() brings the memory back
 * towards the budget. The mutex guards the entries and the use counter, and is not held while
 * files are read.
 */
#include "platform/media/SoundCache.h"

#include "platform/foundation/SerialQueue.h"

#include <QDateTime>
#include <QFileInfo>

#include <vector>

namespace platform {

namespace {
// Decoded music is about 10 MiB a minute; past this, sounds nobody plays are let go.
constexpr std::size_t kBudgetBytes = 64u << 20;

// Size and modification time are part of the key, so a file that was replaced is decoded anew
// under a new entry.
QString keyFor(const QFileInfo &file)
{
    return file.absoluteFilePath() + QLatin1Char('\n') + QString::number(file.size()) + QLatin1Char('\n')
           + QString::number(file.lastModified().toMSecsSinceEpoch());
}
} // namespace

void CachedSound::finish(std::shared_ptr<const DecodedSound> samples)
{
    // The samples are stored before the state is released, so a reader that loads Ready with
    // acquire order sees them complete. Null samples mean that decoding failed.
    m_samples = std::move(samples);
    m_state.store(m_samples ? State::Ready : State::Failed, std::memory_order_release);
}

SoundCache &SoundCache::shared()
{
    static SoundCache cache;
    return cache;
}

SoundCache::SoundCache() : m_decoder(std::make_unique<SerialQueue>(QStringLiteral("audio decoding"))) {}

SoundCache::~SoundCache() = default;

std::shared_ptr<CachedSound> SoundCache::sound(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return nullptr;
    const QString key = keyFor(file);
    {
        std::lock_guard lock(m_mutex);
        auto found = m_entries.find(key);
        if (found != m_entries.end()) {
            found->lastUse = ++m_uses;
            return found->sound;
        }
    }
    const auto info = readSoundFileInfo(path);
    if (!info)
        return nullptr;
    auto sound = std::make_shared<CachedSound>(path, *info);
    if (info->duration() > kLongestDecodedSeconds)
        sound->finishAsStreamed();
    {
        std::lock_guard lock(m_mutex);
        auto found = m_entries.find(key);
        if (found != m_entries.end()) // another thread got there first
            return found->sound;
        m_entries.insert(key, Entry{sound, ++m_uses});
    }
    if (sound->state() != CachedSound::State::Decoding)
        return sound;
    m_decoder->async([this, sound] {
        // The header may understate the length: decoding stops past the limit.
        constexpr auto kMostFrames = std::int64_t(kLongestDecodedSeconds * kEngineSampleRate);
        bool tooLong = false;
        auto samples = decodeSoundFile(sound->path(), kMostFrames, &tooLong);
        if (tooLong)
            sound->finishAsStreamed();
        else
            sound->finish(std::move(samples));
        // The job still holds its own sound, so this trim cannot drop what was just decoded.
        trim();
    });
    return sound;
}

void SoundCache::waitForDecoding()
{
    // An empty job on the serial queue runs only after those queued before it.
    m_decoder->sync([] {});
}

void SoundCache::trim()
{
    std::lock_guard lock(m_mutex);
    std::size_t total = 0;
    for (const Entry &entry : std::as_const(m_entries))
        total += entry.sound->bytes();
    while (total > kBudgetBytes) {
        // The least recently asked-for sound that no player holds any more.
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            // A count of one is the cache's own reference. sound() hands out others under the same
            // mutex, so the count cannot rise from one during this check.
            if (it->sound.use_count() == 1 && it->sound->state() != CachedSound::State::Decoding
                && (oldest == m_entries.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        }
        // All that is left is in use or still decoding, so the cache stays over budget until a
        // later trim.
        if (oldest == m_entries.end())
            return;
        total -= oldest->sound->bytes();
        m_entries.erase(oldest);
    }
}

} // namespace platform
