#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class SerialQueue;
class SoundReader;

// A sound played from its file, for sounds too long to hold decoded: a reader on the
// streaming queue keeps a second or so of it decoded ahead of the voice (never more), and
// at the end of the file goes on from its beginning, so that a loop follows without a gap
// and a voice that ended starts over. The voice side (read, seek, position) belongs to
// one thread, the audio thread.
class SoundStream : public std::enable_shared_from_this<SoundStream>
{
public:
    // Starts reading ahead at once. The queue must outlive the stream's work on it.
    static std::shared_ptr<SoundStream> open(const QString &path, SerialQueue &queue);
    ~SoundStream();

    // Up to `frames` frames from the current position into out; fewer when the file ends
    // there (*endOfFile is then set and the position is back at 0) or when the reader has
    // not got that far yet (the voice waits: what follows is still to come).
    std::int64_t read(std::int16_t *out, std::int64_t frames, bool *endOfFile);
    // Goes on from `frame`; what was read ahead is dropped.
    void seek(std::int64_t frame);
    std::int64_t position() const { return m_position; }
    // The file could not be opened or decoded.
    bool failed() const { return m_failed.load(std::memory_order_acquire); }
    // Frames read ahead and waiting (for tests: the bound on what a stream holds).
    std::int64_t framesAhead() const;

    // What a stream reads ahead, at most about this much.
    static constexpr std::int64_t kAheadFrames = 44100;

private:
    struct Block
    {
        std::vector<std::int16_t> samples;
        std::int64_t start = 0;      // its first frame's place in the file
        bool endsFile = false;       // the file ends after it
    };

    SoundStream(QString path, SerialQueue &queue);
    void requestFill();
    void fill(); // on the queue

    const QString m_path;
    SerialQueue &m_queue;

    mutable std::mutex m_mutex;
    std::deque<Block> m_blocks;
    std::size_t m_offset = 0; // frames of the front block already read
    std::int64_t m_ahead = 0;
    std::uint64_t m_generation = 0;
    std::int64_t m_seekTo = 0;

    std::atomic<bool> m_filling{false};
    std::atomic<bool> m_failed{false};

    // The voice's side.
    std::int64_t m_position = 0;

    // The queue's side.
    std::unique_ptr<SoundReader> m_reader;
    std::uint64_t m_readerGeneration = ~std::uint64_t(0);
    std::int64_t m_readerPosition = 0;
};

} // namespace platform
