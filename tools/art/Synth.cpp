/*
 * Synthesises notes as mono float samples and mixes them into a stereo buffer that loops.
 * LoopMixer::add turns beats into seconds, has voiceSamples render the note, and passes it to mix
 * with the voice's level applied. Many voices ring on past the written note length, and mix wraps
 * whatever passes the end back to the start, so the loop joins up. The buffers hold plain sums
 * until render scales them to 16-bit PCM. The noise seed moves on with each added note, so the
 * order of calls affects how noisy voices sound.
 */
#include "tools/art/Synth.h"

#include "tools/art/Mp3Writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

namespace {

constexpr double kRate = LoopMixer::kRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A 32-bit xorshift generator with results from -1 to 1. A state of zero would stay zero and
// return a constant -1, so the state must start non-zero.
struct Noise
{
    std::uint32_t state;
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }
};

// Attack, then hold for `hold` seconds, then an exponential fall; `release` rounds off the end.
double envelope(double t, double attack, double hold, double decayRate, double total, double release)
{
    // The fall is timed from the end of the hold, not from the start. With the kick's attack
    // 0.001, hold 0.02 and rate 9, the level at 0.121 s is exp(-0.9), about 0.41. The release
    // multiplies on top during the last `release` seconds before `total`.
    double e = t < attack ? t / attack : 1.0;
    if (t > attack + hold)
        e *= std::exp(-decayRate * (t - attack - hold));
    const double left = total - t;
    if (left < release)
        e *= std::max(0.0, left / release);
    return e;
}

std::vector<float> pluck(double hz, double seconds, Noise &noise, double damping)
{
    const std::size_t n = std::size_t(seconds * kRate);
    std::vector<float> out(n);
    // A Karplus-Strong string: a delay line one period long is replayed and smoothed on each pass.
    // The period is a whole number of samples, and the minimum of 2 keeps the line usable at very
    // high pitches.
    const int period = std::max(2, int(std::lround(kRate / hz)));
    std::vector<float> line(static_cast<std::size_t>(period));
    float prev = 0;
    for (float &v : line) {
        // Softened noise burst: a gentler, rounder pluck.
        prev = 0.5f * prev + 0.5f * noise.next();
        v = prev;
    }
    std::size_t idx = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t nextIdx = (idx + 1) % line.size();
        const float v = line[idx];
        // Averaging with the sample that sounds next wears down high frequencies first, as on a
        // real string. Damping must stay below 1 for the lowest ones to die away too.
        line[idx] = float(damping * 0.5 * (v + line[nextIdx]));
        out[i] = v;
        idx = nextIdx;
    }
    const double release = 0.03;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // A hold as long as the sound and a decay rate of 0 leave just the fades at both ends. The
        // calls in additive and noiseHit use the same idiom.
        out[i] *= float(envelope(t, 0.002, seconds, 0.0, seconds, release));
    }
    return out;
}

std::vector<float> additive(double hz, double seconds, std::initializer_list<std::pair<double, double>> partials,
                            double attack, double decay, double partialDecayGrowth, double vibrato = 0.0)
{
    const std::size_t n = std::size_t(seconds * kRate);
    std::vector<float> out(n, 0.0f);
    int k = 0;
    for (auto [ratio, amp] : partials) {
        const double f = hz * ratio;
        // Partials near or above half the sample rate would fold back as false tones. They are
        // skipped one by one, since the list need not be sorted.
        if (f > kRate * 0.45)
            continue;
        // k counts the partials actually played, and each dies faster than the one before: the
        // bell's 2.2 and 0.9 give rates of 2.2, 4.18 and 6.16.
        const double d = decay * (1.0 + partialDecayGrowth * k++);
        double phase = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / kRate;
            const double vib = vibrato > 0 ? 1.0 + vibrato * std::sin(kTwoPi * 5.2 * t) * std::min(1.0, t / 0.3) : 1.0;
            // The phase is accumulated because the vibrato changes the frequency; computing it
            // from t alone would make it jump. The vibrato itself fades in over 0.3 s.
            phase += kTwoPi * f * vib / kRate;
            out[i] += float(amp * std::exp(-d * t) * std::sin(phase));
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        out[i] *= float(envelope(double(i) / kRate, attack, seconds, 0.0, seconds, 0.04));
    return out;
}

// A band-limited sawtooth or square by summing harmonics.
std::vector<float> harmonicWave(double hz, double seconds, bool square, double detuneCents, double attack,
                                double release, double brightness, double vibrato)
{
    const std::size_t n = std::size_t(seconds * kRate);
    std::vector<float> out(n, 0.0f);
    // There are 1200 cents to an octave, so 7 cents multiply the pitch by about 1.004.
    const double f0 = hz * std::pow(2.0, detuneCents / 1200.0);
    for (int h = 1; h < 40; ++h) {
        if (square && h % 2 == 0)
            continue;
        const double f = f0 * h;
        // Harmonics rise in order, so the first one too high ends the loop, unlike the skip in
        // additive.
        if (f > std::min(kRate * 0.45, 9000.0))
            break;
        // 1/h alone is the plain sawtooth or square series, and brightness below 1 dulls it
        // further: at 0.55 the second harmonic has 0.275 and the third about 0.1.
        const double amp = std::pow(brightness, h - 1) / h;
        // An offset proportional to h starts the whole wave slightly later and leaves its shape
        // unchanged.
        double phase = 0.37 * h;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / kRate;
            const double vib = 1.0 + vibrato * std::sin(kTwoPi * 5.0 * t);
            phase += kTwoPi * f * vib / kRate;
            out[i] += float(amp * std::sin(phase));
        }
    }
    // The fade lasts `release` seconds up to the end. If the sound is shorter than that, it begins
    // at once.
    const double hold = std::max(0.0, seconds - release);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double e = t < attack ? t / attack : 1.0;
        if (t > hold)
            e *= std::max(0.0, 1.0 - (t - hold) / release);
        out[i] *= float(e);
    }
    return out;
}

// A decaying noise burst, optionally with a tone in it. `split` is the one-pole coefficient
// dividing the noise into a dull and a bright part; `bright` picks which one sounds.
std::vector<float> noiseHit(double seconds, Noise &noise, double decay, double split, double toneHz, double toneAmp,
                            double toneDecay, bool bright = true)
{
    const std::size_t n = std::size_t(seconds * kRate);
    std::vector<float> out(n);
    float low = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const float w = noise.next();
        // `low` follows the noise slowly and w - low is what it misses. A larger split follows
        // more closely, so the bright part keeps only the fastest changes.
        low += float(split) * (w - low);
        const double part = bright ? w - low : low;
        double v = part * std::exp(-decay * t);
        if (toneAmp > 0)
            v += toneAmp * std::exp(-toneDecay * t) * std::sin(kTwoPi * toneHz * t);
        out[i] = float(v * envelope(t, 0.001, seconds, 0.0, seconds, 0.01));
    }
    return out;
}

// Renders one note at its own natural length, which for ringing voices is longer than `seconds`.
// Kick, Snare, Clap, HiHat, Shaker and Cymbal ignore both hz and seconds; WoodBlock uses only hz.
std::vector<float> voiceSamples(Voice voice, double hz, double seconds, Noise &noise)
{
    switch (voice) {
    case Voice::Pluck:
        return pluck(hz, seconds + 1.2, noise, 0.996);
    case Voice::Piano: {
        // Two-operator FM with a decaying index: a soft electric piano.
        const double total = seconds + 0.8;
        const std::size_t n = std::size_t(total * kRate);
        std::vector<float> out(n);
        double pc = 0, pm = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / kRate;
            pm += kTwoPi * hz * 2.0 / kRate;
            // The modulation depth falls from 1.85 towards 0.25, so the strike is bright and the
            // tail close to a pure sine.
            const double index = 1.6 * std::exp(-6.0 * t) + 0.25;
            pc += kTwoPi * hz / kRate;
            const double v = std::sin(pc + index * std::sin(pm));
            const double e = envelope(t, 0.003, 0.0, 2.2, total, 0.05);
            // From the written end of the note a faster fall joins the natural decay, like a
            // damper coming down.
            const double off = t > seconds ? std::exp(-8.0 * (t - seconds)) : 1.0;
            out[i] = float(v * e * off);
        }
        return out;
    }
    case Voice::Bell:
        return additive(hz, seconds + 1.6, {{1.0, 0.6}, {2.0, 0.25}, {2.76, 0.3}, {5.4, 0.12}, {8.93, 0.06}}, 0.002, 2.2, 0.9);
    case Voice::Marimba:
        return additive(hz, seconds + 0.6, {{1.0, 0.8}, {4.0, 0.25}, {9.9, 0.06}}, 0.002, 4.0, 2.5);
    case Voice::Pad: {
        const double total = seconds + 0.6;
        // Two sawtooths 14 cents apart beat against each other, about 3.6 times a second at 440
        // Hz, which gives the pad its slow movement. Both use the same total, so the arrays match
        // in length.
        auto a = harmonicWave(hz, total, false, -7, 0.25, 0.6, 0.55, 0.0);
        auto b = harmonicWave(hz, total, false, 7, 0.25, 0.6, 0.55, 0.0);
        for (std::size_t i = 0; i < a.size(); ++i)
            a[i] = 0.5f * (a[i] + b[i]);
        return a;
    }
    case Voice::Strings: {
        const double total = seconds + 0.4;
        // Attack, detuning, brightness and vibrato depth differ a little between the layers so
        // that they do not sound like one instrument.
        auto a = harmonicWave(hz, total, false, -4, 0.15, 0.4, 0.72, 0.004);
        auto b = harmonicWave(hz, total, false, 5, 0.18, 0.4, 0.7, 0.0035);
        for (std::size_t i = 0; i < a.size(); ++i)
            a[i] = 0.5f * (a[i] + b[i]);
        return a;
    }
    case Voice::Bass: {
        const double total = seconds + 0.15;
        const std::size_t n = std::size_t(total * kRate);
        std::vector<float> out(n);
        double ph = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / kRate;
            ph += kTwoPi * hz / kRate;
            // tanh bends the peaks and keeps the result within -1 to 1, adding overtones that the
            // three sines lack.
            const double v = std::tanh(1.6 * (std::sin(ph) + 0.35 * std::sin(2 * ph) + 0.12 * std::sin(3 * ph)));
            out[i] = float(v * envelope(t, 0.006, 0.05, 1.8, total, 0.08));
        }
        return out;
    }
    case Voice::Lead:
        // The release is 0.01 s longer than the added tail, so the fade starts just before the
        // written end.
        return harmonicWave(hz, seconds + 0.05, true, 0, 0.01, 0.06, 0.75, 0.003);
    case Voice::Flute: {
        const double total = seconds + 0.1;
        auto tone = additive(hz, total, {{1.0, 0.8}, {2.0, 0.18}, {3.0, 0.08}}, 0.06, 0.15, 0.5, 0.006);
        float low = 0;
        for (std::size_t i = 0; i < tone.size(); ++i) {
            const double t = double(i) / kRate;
            // Smoothed noise adds a quiet breath to the tone.
            low += 0.2f * (noise.next() - low);
            tone[i] += float(0.05 * low * envelope(t, 0.05, total, 0.0, total, 0.05));
            const double left = total - t;
            // This fade covers exactly the 0.1 s added to the written length.
            if (left < 0.1)
                tone[i] *= float(left / 0.1);
        }
        return tone;
    }
    case Voice::Kick: {
        const std::size_t n = std::size_t(0.45 * kRate);
        std::vector<float> out(n);
        double ph = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / kRate;
            // The pitch drops from 135 Hz towards 45 Hz, and the phase is summed so that the sweep
            // stays continuous.
            const double f = 45.0 + 90.0 * std::exp(-30.0 * t);
            ph += kTwoPi * f / kRate;
            out[i] = float(std::sin(ph) * envelope(t, 0.001, 0.02, 9.0, 0.45, 0.02));
        }
        return out;
    }
    case Voice::Snare:
        return noiseHit(0.25, noise, 18.0, 0.25, 190.0, 0.5, 25.0);
    case Voice::Clap: {
        auto out = noiseHit(0.3, noise, 14.0, 0.35, 0, 0, 0);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kRate;
            // Three quick strikes before the tail.
            if (t < 0.03 && std::fmod(t, 0.01) > 0.006)
                out[i] *= 0.2f;
        }
        return out;
    }
    case Voice::HiHat:
        return noiseHit(0.09, noise, 55.0, 0.85, 0, 0, 0);
    case Voice::Shaker: {
        auto out = noiseHit(0.12, noise, 25.0, 0.8, 0, 0, 0);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kRate;
            // A 30 ms swell replaces the sharp start that noiseHit gives.
            out[i] *= float(std::min(1.0, t / 0.03));
        }
        return out;
    }
    case Voice::WoodBlock:
        return additive(hz, 0.15, {{1.0, 0.8}, {2.57, 0.3}}, 0.0008, 38.0, 1.5);
    case Voice::Gong: {
        auto out = additive(hz, seconds + 2.5, {{1.0, 0.5}, {1.47, 0.35}, {2.09, 0.3}, {2.56, 0.2}, {3.2, 0.12}}, 0.03, 0.9, 0.4);
        auto shimmer = noiseHit(seconds + 2.5, noise, 2.0, 0.6, 0, 0, 0);
        // The shimmer is faint noise under the inharmonic partials; the double bound guards
        // against arrays of unequal length.
        for (std::size_t i = 0; i < out.size() && i < shimmer.size(); ++i)
            out[i] += 0.06f * shimmer[i];
        return out;
    }
    case Voice::Cymbal:
        return noiseHit(1.4, noise, 3.2, 0.7, 0, 0, 0);
    case Voice::Timpani: {
        auto out = additive(hz, seconds + 1.0, {{1.0, 0.8}, {1.5, 0.3}, {1.98, 0.15}}, 0.004, 2.6, 0.8);
        // The felt beater's thud: dull noise only.
        auto thump = noiseHit(0.2, noise, 30.0, 0.05, 0, 0, 0, false);
        for (std::size_t i = 0; i < thump.size() && i < out.size(); ++i)
            out[i] += 1.2f * thump[i];
        return out;
    }
    }
    // A value with no case yields no samples, and mix then adds nothing.
    return {};
}

// Balances the voices against each other before the caller's velocity counts. Pluck, Piano, Bell,
// Marimba and Timpani take the default.
double voiceLevel(Voice voice)
{
    switch (voice) {
    case Voice::Pad: return 0.22;
    case Voice::Strings: return 0.2;
    case Voice::Lead: return 0.22;
    case Voice::Bass: return 0.45;
    case Voice::Kick: return 0.8;
    case Voice::Snare: return 0.35;
    case Voice::Clap: return 0.35;
    case Voice::HiHat: return 0.18;
    case Voice::Shaker: return 0.14;
    case Voice::Cymbal: return 0.18;
    case Voice::Gong: return 0.45;
    case Voice::WoodBlock: return 0.4;
    case Voice::Flute: return 0.45;
    default: return 0.5;
    }
}

} // namespace

// Note 69 is 440 Hz and 12 steps make an octave, so note 60 is about 261.6 Hz.
double midiToHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

LoopMixer::LoopMixer(double bpm, int beatsPerBar, int bars)
    : m_bpm(bpm)
    , m_beatsPerBar(beatsPerBar)
    , m_bars(bars)
{
    // The loop length is fixed here and rounded to whole frames: 8 bars of 4 beats at 120 bpm last
    // 16 s. bpm must be above zero.
    const auto frames = std::size_t(std::llround(60.0 / bpm * beatsPerBar * bars * kRate));
    m_left.assign(frames, 0.0f);
    m_right.assign(frames, 0.0f);
}

void LoopMixer::add(Voice voice, double beat, double lengthBeats, int midi, double velocity, double pan)
{
    // Advances the stored seed and starts this note's generator from it, so repeated hits do not
    // share the same noise.
    Noise noise{m_noiseSeed = m_noiseSeed * 1664525u + 1013904223u};
    if (noise.state == 0)
        noise.state = 1;
    const auto mono = voiceSamples(voice, midiToHz(midi), lengthBeats * beatSeconds(), noise);
    mix(mono, beat * beatSeconds(), velocity * voiceLevel(voice), pan);
}

void LoopMixer::chord(Voice voice, double beat, double lengthBeats, std::initializer_list<int> midis, double velocity,
                      double spreadPan)
{
    const auto n = midis.size();
    std::size_t i = 0;
    for (int m : midis) {
        // Spreads the notes evenly from -spreadPan to spreadPan: three notes at 0.5 sit at -0.5, 0
        // and 0.5. A single note stays in the middle, which also avoids dividing by zero.
        const double pan = n > 1 ? spreadPan * (2.0 * double(i++) / double(n - 1) - 1.0) : 0.0;
        // Dividing by the square root of the note count keeps the chord's power about level, so
        // each of three notes gets 0.577 of the velocity.
        add(voice, beat, lengthBeats, m, velocity / std::sqrt(double(n)), pan);
    }
}

void LoopMixer::mix(const std::vector<float> &mono, double startSeconds, double velocity, double pan)
{
    const std::size_t frames = m_left.size();
    // An empty loop has no position to write to, and the modulo below would divide by zero.
    if (frames == 0)
        return;
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    // The factor sqrt2 makes the centre gain exactly the velocity on both sides; a hard-panned
    // note gets 1.414 times it on one side and none on the other.
    const float gl = float(velocity * std::cos(angle) * std::numbers::sqrt2);
    const float gr = float(velocity * std::sin(angle) * std::numbers::sqrt2);
    // A start beyond the end wraps as well: second 17 of a 16 s loop lands at second 1. A note
    // longer than the loop goes round more than once and adds to itself.
    std::size_t at = std::size_t(std::llround(startSeconds * kRate)) % frames;
    for (float s : mono) {
        // Tails that run past the last bar continue at the first one.
        m_left[at] += s * gl;
        m_right[at] += s * gr;
        if (++at == frames)
            at = 0;
    }
}

std::vector<std::int16_t> LoopMixer::render(double peak) const
{
    float top = 0;
    // The highest level is taken over both channels together, since a separate gain for each would
    // shift the stereo balance.
    for (std::size_t i = 0; i < m_left.size(); ++i)
        top = std::max({top, std::abs(m_left[i]), std::abs(m_right[i])});
    std::vector<float> interleaved(m_left.size() * 2);
    for (std::size_t i = 0; i < m_left.size(); ++i) {
        interleaved[2 * i] = m_left[i];
        interleaved[2 * i + 1] = m_right[i];
    }
    // The frames are left then right, the layout Mp3Writer takes for two channels. The stored mix
    // is not changed, so it can be rendered again at another peak.
    return floatToPcm16(interleaved, top > 0 ? peak / top : 1.0);
}

} // namespace art
