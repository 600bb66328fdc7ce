#pragma once

#include "platform/media/AudioInput.h"
#include "platform/media/SoundFile.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// What the level meter has gathered since it was last read.
struct MeterSums
{
    std::array<double, 2> sumOfSquares{};
    std::array<int, 2> peak{};
    std::int64_t frames = 0;
};

// Writes one recording into its CAF file (16-bit linear PCM at 44.1 kHz, one or two channels)
// on the voice file queue: a thread of its own, shared by every recording, that does their
// steps one after another in the order they were asked for. A recording that starts while
// the one before is still closing the same file therefore finds it closed, and a file that
// is to be deleted is deleted after its last write. Every call returns at once; the frames
// written and the meter can be read at any time, and the end of the file comes back as a
// callback on the writer's thread.
class VoiceFileWriter
{
public:
    // Called on the writer's thread when the file cannot be created or written.
    using Failed = std::function<void(RecordingFailure reason, QString why)>;

    enum class Ending {
        Stopped, // padded to the recording's clock (see finish)
        Failed,  // as it is; a file without one frame in it is deleted
        Left,    // as it is: the recorder went while recording
    };

    VoiceFileWriter(QString path, int channels, bool metering, Failed failed);
    ~VoiceFileWriter(); // the steps asked for are still done

    VoiceFileWriter(const VoiceFileWriter &) = delete;
    VoiceFileWriter &operator=(const VoiceFileWriter &) = delete;

    // Creates (or overwrites) the file.
    void open();
    // A session for the input whose chunks are written as they arrive, every one in the
    // order it came; inputFailed is the input's own failure.
    std::shared_ptr<AudioInputSession> session(AudioInputSession::Failure inputFailed);
    // Writes what has arrived and closes the file; then `closed` runs on the writer's thread.
    // A stopped recording is as long as framesOnTheClock (the time between record and stop)
    // when its input still owed the last few hundred milliseconds: they become silence.
    void finish(Ending ending, std::int64_t framesOnTheClock, std::function<void()> closed);
    // Deletes the file, after whatever was asked for before.
    void remove();

    std::int64_t framesWritten() const;
    void setMetering(bool enabled);
    // The sums since the last call, and a fresh start.
    MeterSums takeMeterSums();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace platform
