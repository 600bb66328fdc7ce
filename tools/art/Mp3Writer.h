#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace art {

// Writes 16-bit PCM as an MP3 file (libmp3lame through libavcodec, mp3 muxer). The muxer's
// LAME header records the encoder delay and padding, so decoders that honour it give back
// exactly the samples written: a music loop stays seamless.
class Mp3Writer
{
public:
    static constexpr int kSampleRate = 44100;

    // interleaved: samples of `channels` channels (1 or 2) at 44.1 kHz, channel by channel
    // within each frame. Returns false after a log line when anything fails; no partial
    // file is left behind then.
    static bool write(const QString &path, const std::vector<std::int16_t> &interleaved,
                      int channels, int bitRate = 160000);

    // The same for a music loop: the encoder also sees the loop's end before its start and its
    // start after its end, and the LAME header tells decoders to drop that context again.
    // The decoded loop then runs from its last sample into its first without the codec's
    // edge effects (which would be a faint tick at every turn).
    static bool writeLoop(const QString &path, const std::vector<std::int16_t> &interleaved,
                          int channels, int bitRate = 160000);
};

// A small mixing buffer for generated sounds: interleaved float samples at 44.1 kHz into
// which enveloped sine tones are added, then scaled to 16-bit PCM.
class ToneBuffer
{
public:
    ToneBuffer(int channels, double seconds);

    int channels() const { return m_channels; }
    std::int64_t frameCount() const { return std::int64_t(m_samples.size()) / m_channels; }
    std::vector<float> &samples() { return m_samples; }
    const std::vector<float> &samples() const { return m_samples; }

    // A sine tone starting at `start` seconds: a short linear attack, then an exponential
    // decay (`decayPerSecond` is the rate, in nepers per second), and a brief release at its
    // end so that it never stops on a step. pan runs from -1 (left) to 1 (right).
    void addTone(double start, double duration, double frequency, double amplitude,
                 double decayPerSecond = 6.0, double pan = 0.0);

    // The buffer scaled so that its peak is `peak` of full scale (a silent buffer stays
    // silent), rounded to 16-bit PCM.
    std::vector<std::int16_t> toPcm16(double peak = 0.8) const;

private:
    int m_channels;
    std::vector<float> m_samples;
};

// Float samples in [-1, 1] scaled by `gain` and rounded to 16-bit PCM (clamped at full scale).
std::vector<std::int16_t> floatToPcm16(const std::vector<float> &samples, double gain = 1.0);

} // namespace art
