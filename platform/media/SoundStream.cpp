/*
 * Feeds a voice from a file that is decoded ahead of it on a serial queue. The voice takes frames
 * from m_blocks and asks for a fill when less than half of kAheadFrames waits; the fill decodes
 * blocks until enough do. A seek raises m_generation, which tells the fill to move its reader and
 * to drop a piece decoded for the old place. The mutex guards the blocks and the seek request,
 * while the voice's position and the reader each belong to one side and need no lock.
 */
#include "platform/media/SoundStream.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/media/SoundFile.h"
#include "platform/media/SoundReader.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
// Read a tenth of a second at a time; at most this many pieces wait (an empty file is one
// ending piece after another).
constexpr std::int64_t kBlockFrames = 4096;
constexpr std::size_t kMostBlocks = 16;
} // namespace

std::shared_ptr<SoundStream> SoundStream::open(const QString &path, SerialQueue &queue)
{
    // requestFill calls shared_from_this, which needs a shared_ptr that already owns the stream,
    // so the first fill cannot be asked for in the constructor.
    std::shared_ptr<SoundStream> stream(new SoundStream(path, queue));
    stream->requestFill();
    return stream;
}

SoundStream::SoundStream(QString path, SerialQueue &queue) : m_path(std::move(path)), m_queue(queue) {}

SoundStream::~SoundStream() = default;

std::int64_t SoundStream::framesAhead() const
{
    std::lock_guard lock(m_mutex);
    return m_ahead;
}

std::int64_t SoundStream::read(std::int16_t *out, std::int64_t frames, bool *endOfFile)
{
    *endOfFile = false;
    std::int64_t done = 0;
    bool low = false;
    {
        std::lock_guard lock(m_mutex);
        // Takes only what is already decoded and does not wait for the reader, so the audio thread
        // is held up by no more than the lock.
        while (done < frames && !m_blocks.empty()) {
            Block &front = m_blocks.front();
            const std::int64_t length = std::int64_t(front.samples.size() / kEngineChannels);
            const std::int64_t n = std::min(frames - done, length - std::int64_t(m_offset));
            std::memcpy(out + done * kEngineChannels, front.samples.data() + m_offset * kEngineChannels,
                        size_t(n) * kEngineChannels * sizeof(std::int16_t));
            done += n;
            m_offset += size_t(n);
            m_position = front.start + std::int64_t(m_offset);
            // An ending block may have no frames at all; n is then 0 and the block is dropped
            // here, having brought only the end.
            if (std::int64_t(m_offset) == length) {
                const bool ends = front.endsFile;
                m_blocks.pop_front();
                m_offset = 0;
                if (ends) {
                    *endOfFile = true;
                    m_position = 0;
                    // Stops here even if blocks from the next round wait, so the caller learns of
                    // the end at its exact frame.
                    break;
                }
            }
        }
        m_ahead -= done;
        low = m_ahead < kAheadFrames / 2;
    }
    if (low)
        requestFill();
    return done;
}

void SoundStream::seek(std::int64_t frame)
{
    {
        std::lock_guard lock(m_mutex);
        // Of several seeks made before the fill looks, only the last one's target is used.
        ++m_generation;
        m_seekTo = std::max<std::int64_t>(0, frame);
        m_blocks.clear();
        m_offset = 0;
        m_ahead = 0;
    }
    m_position = std::max<std::int64_t>(0, frame);
    requestFill();
}

void SoundStream::requestFill()
{
    // Only the caller that turns the flag on posts a fill, so at most one is queued or running.
    if (failed() || m_filling.exchange(true))
        return;
    // The captured pointer keeps the stream alive until the fill is over.
    m_queue.async([self = shared_from_this()] { self->fill(); });
}

void SoundStream::fill()
{
    const auto fail = [this](const QString &why) {
        devLogWarning(QStringLiteral("audio: %1 %2").arg(why, m_path));
        m_failed.store(true, std::memory_order_release);
    };
    while (!failed()) {
        std::uint64_t generation = 0;
        std::int64_t seekTo = 0;
        {
            std::lock_guard lock(m_mutex);
            // Looked at before each piece, so the total can pass kAheadFrames by less than one: 10
            // blocks are 40960 frames, and an 11th makes 45056. The count of blocks is what stops
            // a file without frames, where m_ahead stays 0.
            if (m_generation == m_readerGeneration && (m_ahead >= kAheadFrames || m_blocks.size() >= kMostBlocks))
                break;
            generation = m_generation;
            seekTo = m_seekTo;
        }
        // The reader's generation starts at the largest value and the stream's at 0, so the first
        // fill comes through here and opens the file.
        if (generation != m_readerGeneration) {
            if (!m_reader)
                m_reader = SoundReader::open(m_path);
            if (!m_reader) {
                fail(QStringLiteral("cannot decode"));
                break;
            }
            if (!m_reader->seek(seekTo)) {
                fail(QStringLiteral("cannot seek in"));
                break;
            }
            m_readerGeneration = generation;
            m_readerPosition = seekTo;
        }
        Block block;
        block.samples.resize(size_t(kBlockFrames) * kEngineChannels);
        const std::int64_t got = m_reader->read(block.samples.data(), kBlockFrames);
        if (got < 0) {
            fail(QStringLiteral("cannot decode"));
            break;
        }
        block.samples.resize(size_t(got) * kEngineChannels);
        block.start = m_readerPosition;
        // A short piece marks the end. A file of 8192 frames gives two full blocks and then an
        // empty one that ends it.
        block.endsFile = got < kBlockFrames;
        m_readerPosition += got;
        const bool endsFile = block.endsFile;
        {
            std::lock_guard lock(m_mutex);
            if (m_generation != generation)
                continue; // sought meanwhile: this piece is not wanted
            m_blocks.push_back(std::move(block));
            m_ahead += got;
        }
        if (endsFile) {
            // Ready for a loop, or for the next play of a voice that ended.
            if (!m_reader->seek(0)) {
                fail(QStringLiteral("cannot seek in"));
                break;
            }
            m_readerPosition = 0;
        }
    }
    // Cleared before the check below: in the other order, a seek between the two would find the
    // flag set and post nothing, and its request would be left waiting.
    m_filling.store(false);
    // A request that came while this fill was deciding to stop is taken up now.
    bool wanted = false;
    {
        std::lock_guard lock(m_mutex);
        wanted = m_generation != m_readerGeneration || (m_ahead < kAheadFrames / 2 && m_blocks.size() < kMostBlocks);
    }
    if (wanted)
        requestFill();
}

} // namespace platform
