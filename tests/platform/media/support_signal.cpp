/*
 * Makes test tones, writes and reads sound files through libsndfile, and measures recordings: how
 * much of one frequency they hold, where a tone is broken, and where sound begins and ends.
 * Samples are interleaved, and the measurements look at the first channel only.
 */
#include "support_signal.h"

#include <QFile>

#include <sndfile.h>

#include <cmath>
#include <cstdlib>

namespace signal {

// The same sample goes to all channels. Half a second of stereo at 44100 is 22050 frames and 44100
// values. The amplitude must stay within 1, which gives 32767, or the value no longer fits 16
// bits.
std::vector<std::int16_t> tone(double frequency, double amplitude, double seconds, int channels, int sampleRate)
{
    const auto frames = std::int64_t(std::llround(seconds * sampleRate));
    std::vector<std::int16_t> out(size_t(frames * channels));
    for (std::int64_t i = 0; i < frames; ++i) {
        const auto v = std::int16_t(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * frequency * double(i) / sampleRate)));
        for (int c = 0; c < channels; ++c)
            out[size_t(i * channels + c)] = v;
    }
    return out;
}

bool writeSound(const QString &path, const std::vector<std::int16_t> &interleaved, int channels, int sampleRate,
                int majorFormat)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = majorFormat | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // Whole frames only: 7 values in stereo make 3 frames, and the last value is left out.
    const sf_count_t frames = sf_count_t(interleaved.size()) / channels;
    const bool ok = sf_writef_short(file, interleaved.data(), frames) == frames;
    sf_close(file);
    return ok;
}

Recording read(const QString &path)
{
    Recording recording;
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    // A file that cannot be opened gives a recording without samples, which the measurements below
    // take as silence.
    if (!file)
        return recording;
    recording.format = info.format;
    recording.sampleRate = info.samplerate;
    recording.channels = info.channels;
    recording.samples.resize(size_t(info.frames * info.channels));
    const sf_count_t got = sf_readf_float(file, recording.samples.data(), info.frames);
    // Cuts the buffer to the frames really read, so a short read leaves no made-up zeros at the
    // end.
    recording.samples.resize(size_t(std::max<sf_count_t>(0, got) * info.channels));
    sf_close(file);
    return recording;
}

// Goertzel's algorithm: one pass gives the power at a single frequency. A pure sine at that
// frequency yields (A·N/2)^2 / (N · A^2·N/2) = 0.5, whatever its amplitude, so 0.5 and not 1 is
// the mark of a clean tone.
double shareOfPower(const Recording &recording, double frequency)
{
    const std::int64_t frames = std::int64_t(recording.samples.size()) / std::max(1, recording.channels);
    if (frames == 0)
        return 0;
    const double w = 2 * M_PI * frequency / recording.sampleRate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0, total = 0;
    for (std::int64_t i = 0; i < frames; ++i) {
        const double x = recording.samples[size_t(i * recording.channels)];
        total += x * x;
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2; // |X(f)|^2
    // A sine of amplitude A gives |X|^2 = (A·N/2)^2 and a total of A^2·N/2.
    return total > 0 ? power / (double(frames) * total) : 0;
}

std::vector<std::int64_t> breaksInTone(const Recording &recording, double frequency, std::int64_t from,
                                       std::int64_t to, std::size_t most)
{
    std::vector<std::int64_t> breaks;
    const int channels = std::max(1, recording.channels);
    const std::int64_t frames = std::int64_t(recording.samples.size()) / channels;
    const double coefficient = 2 * std::cos(2 * M_PI * frequency / recording.sampleRate);
    // For a sine x[n] = c·x[n-1] - x[n-2] exactly; 16-bit rounding leaves a few steps of
    // 1/32768, a splice leaves a good part of the amplitude.
    constexpr double kTolerance = 0.01;
    const auto at = [&](std::int64_t i) { return double(recording.samples[size_t(i * channels)]); };
    // The prediction needs two earlier samples, so index 2 is the first that can be tested; the
    // end is exclusive.
    for (std::int64_t i = std::max<std::int64_t>(from, 2); i < std::min(to, frames) && breaks.size() < most; ++i) {
        if (std::abs(at(i) - coefficient * at(i - 1) + at(i - 2)) > kTolerance) {
            breaks.push_back(i);
            // After a break at 100, samples 101 and 102 are skipped and, with the loop's own step,
            // 103 is tested next.
            i += 2; // the two samples after a break are predicted from it
        }
    }
    return breaks;
}

// The range is half open: sound from frame 10 to 20 gives {10, 21}. Quiet stretches in between
// belong to it, and {0, 0} means nothing rose above the floor.
std::pair<std::int64_t, std::int64_t> soundingRange(const Recording &recording, double floor)
{
    const int channels = std::max(1, recording.channels);
    const std::int64_t frames = std::int64_t(recording.samples.size()) / channels;
    std::int64_t first = -1;
    std::int64_t last = -1;
    for (std::int64_t i = 0; i < frames; ++i) {
        if (std::abs(recording.samples[size_t(i * channels)]) > floor) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return first < 0 ? std::pair<std::int64_t, std::int64_t>{0, 0} : std::pair{first, last + 1};
}

// Widening to int comes before abs because 32768 does not fit 16 bits. A sample of -32768 gives
// exactly 1.0.
double peak(const std::int16_t *interleaved, std::int64_t frames, int channels)
{
    int best = 0;
    for (std::int64_t i = 0; i < frames; ++i)
        best = std::max(best, std::abs(int(interleaved[i * channels])));
    return best / 32768.0;
}

} // namespace signal
