#pragma once

// A small synthesiser for the sample music loops. Notes are mixed into a stereo buffer of
// whole bars; whatever rings past the end wraps around to the start, so the last bar runs
// straight into the first and the loop has no seam.

#include <cstdint>
#include <vector>

namespace art {

enum class Voice {
    Pluck,    // plucked string (guzheng, guitar)
    Piano,    // soft electric piano
    Bell,     // bells and glockenspiel
    Marimba,
    Pad,      // warm sustained chord
    Strings,
    Bass,
    Lead,     // square-ish toy lead
    Flute,
    Kick,
    Snare,
    Clap,
    HiHat,
    Shaker,
    WoodBlock,
    Gong,
    Cymbal,
    Timpani,
};

class LoopMixer
{
public:
    static constexpr int kRate = 44100;

    // beatsPerBar beats of 60/bpm seconds each, `bars` bars long.
    LoopMixer(double bpm, int beatsPerBar, int bars);

    double beatSeconds() const { return 60.0 / m_bpm; }
    int beatsPerBar() const { return m_beatsPerBar; }
    int bars() const { return m_bars; }
    double totalBeats() const { return double(m_beatsPerBar) * m_bars; }
    std::int64_t frameCount() const { return std::int64_t(m_left.size()); }

    // One note: start and length in beats, MIDI note number (ignored by most drums),
    // velocity 0..1, pan -1..1.
    void add(Voice voice, double beat, double lengthBeats, int midi, double velocity = 0.8, double pan = 0.0);
    // Several notes struck together.
    void chord(Voice voice, double beat, double lengthBeats, std::initializer_list<int> midis, double velocity = 0.6,
               double spreadPan = 0.5);

    // Interleaved stereo 16-bit PCM, scaled so the peak sits at `peak` of full scale.
    std::vector<std::int16_t> render(double peak = 0.72) const;

private:
    void mix(const std::vector<float> &mono, double startSeconds, double velocity, double pan);

    double m_bpm;
    int m_beatsPerBar;
    int m_bars;
    std::vector<float> m_left;
    std::vector<float> m_right;
    std::uint32_t m_noiseSeed = 1;
};

double midiToHz(int midi);

} // namespace art
