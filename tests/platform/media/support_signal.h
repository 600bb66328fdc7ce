#pragma once

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// Test tones and what a recording holds.
namespace signal {

// A sine of `frequency` Hz at `amplitude` of full scale, interleaved over `channels`.
std::vector<std::int16_t> tone(double frequency, double amplitude, double seconds, int channels = 2,
                               int sampleRate = 44100);

// Writes PCM with libsndfile; format is an SF_FORMAT_* major type (WAV, CAF); false on failure.
bool writeSound(const QString &path, const std::vector<std::int16_t> &interleaved, int channels,
                int sampleRate, int majorFormat);

// Interleaved samples of a file read with libsndfile (empty when it cannot be read).
struct Recording
{
    int format = 0; // SF_INFO.format
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;
    double duration() const { return sampleRate && channels ? double(samples.size()) / channels / sampleRate : 0; }
};
Recording read(const QString &path);

// Power of one frequency in channel 0 relative to the channel's total power (Goertzel):
// about 0.5 for a pure tone at that frequency, near 0 for one that is absent.
double shareOfPower(const Recording &recording, double frequency);

// Where channel 0 stops being a pure tone of `frequency` between frames `from` and `to`: the
// frames at which a sample is not what the two before it predict of a sine (a chunk lost,
// repeated or silenced between them), at most `most` of them.
std::vector<std::int64_t> breaksInTone(const Recording &recording, double frequency, std::int64_t from,
                                       std::int64_t to, std::size_t most = 10);

// The first and one past the last frame of channel 0 louder than `floor` (0, 0 when none is).
std::pair<std::int64_t, std::int64_t> soundingRange(const Recording &recording, double floor = 1e-3);

// Peak of channel 0 as a fraction of full scale.
double peak(const std::int16_t *interleaved, std::int64_t frames, int channels = 2);

} // namespace signal
