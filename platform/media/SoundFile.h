#pragma once

#include <QString>

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

struct SndFileCloser
{
    void operator()(SNDFILE *file) const { sf_close(file); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

// The one sample format the audio engine mixes and records in.
constexpr int kEngineSampleRate = 44100;
constexpr int kEngineChannels = 2;

// A whole sound decoded into memory: interleaved 16-bit stereo at 44.1 kHz.
struct DecodedSound
{
    std::vector<std::int16_t> samples;
    std::int64_t frameCount() const { return std::int64_t(samples.size()) / kEngineChannels; }
    double duration() const { return double(frameCount()) / kEngineSampleRate; }
};

// What a sound file's header says, without decoding it.
struct SoundFileInfo
{
    std::int64_t frames = 0;
    int sampleRate = 0;
    int channels = 0;
    double duration() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }
};

// What the header of any file libsndfile reads (CAF, WAV, MP3, FLAC …) says, from disk or
// from the application's resources (":/…"). Nothing when the file is missing or not a sound.
std::optional<SoundFileInfo> readSoundFileInfo(const QString &path);

// The duration in seconds, read with libsndfile; nothing when the file is not a sound.
std::optional<double> soundFileDuration(const QString &path);

// Decodes the whole file and converts it to the engine's format (resampled and up- or
// down-mixed as needed). Null after a log line when the file cannot be decoded. With
// mostFrames, a sound longer than that is not decoded (null, *tooLong set): it is one to be
// read in pieces (SoundReader) as it plays.
std::shared_ptr<const DecodedSound> decodeSoundFile(const QString &path, std::int64_t mostFrames = -1,
                                                    bool *tooLong = nullptr);

} // namespace platform
