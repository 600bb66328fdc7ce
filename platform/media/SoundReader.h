#pragma once

#include "platform/media/FfmpegHandles.h"
#include "platform/media/SoundFile.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct OpenSound;

// A sound file read a piece at a time in the engine's format (interleaved 16-bit stereo at
// 44.1 kHz, resampled and up- or down-mixed as it goes), so that what is held stays the size
// of a piece however long the file is. One thread at a time.
class SoundReader
{
public:
    // Any file libsndfile reads, from disk or from the application's resources (":/…").
    // Null when the file is missing or not a sound.
    static std::unique_ptr<SoundReader> open(const QString &path);
    ~SoundReader();

    SoundReader(const SoundReader &) = delete;
    SoundReader &operator=(const SoundReader &) = delete;

    // What the header says (its frame count is the file's own, before resampling).
    const SoundFileInfo &info() const { return m_info; }

    // Up to `frames` frames into out; fewer only at the end of the file, 0 once there.
    // -1 when the file cannot be converted.
    std::int64_t read(std::int16_t *out, std::int64_t frames);
    // Reading goes on from `frame` (in the engine's frames); false when the file cannot seek.
    bool seek(std::int64_t frame);

private:
    SoundReader(std::unique_ptr<OpenSound> sound, SoundFileInfo info);
    bool startResampler();
    // Converts the next piece of the file into m_pending; false at its end.
    bool refill();

    std::unique_ptr<OpenSound> m_sound;
    SoundFileInfo m_info;
    SwrContextPtr m_resampler; // only for files at another rate
    std::vector<float> m_piece;
    std::vector<float> m_stereo;
    std::vector<std::int16_t> m_pending;
    std::size_t m_taken = 0; // frames of m_pending already handed out
    bool m_ended = false;
    bool m_broken = false;
};

} // namespace platform
