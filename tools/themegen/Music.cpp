// The music loops of the sample themes: two per theme, whole bars, 12 to 17 seconds each.
// Tempos are chosen so that a beat is a whole number of samples, which keeps the loop exact.

#include "tools/art/Synth.h"
#include "tools/themegen/Design.h"

#include <utility>

namespace themegen {

using art::LoopMixer;
using art::Voice;

namespace {

// MIDI notes start at 0, so -1 cannot be mistaken for a pitch.
constexpr int R = -1; // a rest in a melody line

// Plays notes one after another from `start`; each pair is (MIDI note or R, length in beats).
double line(LoopMixer &m, Voice voice, double start, std::initializer_list<std::pair<int, double>> notes,
            double velocity = 0.8, double pan = 0.0, double legato = 0.95)
{
    // Holds the beat at which the next entry starts. Its final value is returned so that another
    // phrase could be attached there.
    double beat = start;
    for (auto [note, length] : notes) {
        // A rest adds no sound but still moves the beat on, so the notes after it stay in time.
        if (note != R)
            m.add(voice, beat, length * legato, note, velocity, pan);
        // The beat moves by the full length although the note sounds for only length * legato. At
        // the default 0.95 a one-beat note leaves a gap of 0.05, which separates repeated pitches
        // without shifting the rhythm.
        beat += length;
    }
    return beat;
}

// Drum pattern over every bar: `hits` are beat positions within a bar.
void everyBar(LoopMixer &m, Voice voice, std::initializer_list<double> hits, double velocity, double pan = 0.0, int note = 60)
{
    // Turns positions within a bar into beats from the start of the loop: in four-beat bars, hit
    // 2.5 of bar 2 lands on beat 10.5. Hits have a fixed length of a quarter beat and must stay
    // below beatsPerBar to remain in their bar.
    for (int bar = 0; bar < m.bars(); ++bar)
        for (double h : hits)
            m.add(voice, bar * m.beatsPerBar() + h, 0.25, note, velocity, pan);
}

// --- 新年主题 ------------------------------------------------------------------------------

std::vector<std::int16_t> springGreeting()
{
    // D major pentatonic on a plucked zither, festive woodblock and a gong on the downbeat.
    LoopMixer m(126, 4, 8);
    // One row per bar, lowest note first. The loop below relies on that order when it picks the
    // bass notes.
    const int chords[8][3] = {{50, 57, 62}, {55, 59, 62}, {57, 61, 64}, {50, 57, 62},
                              {55, 59, 62}, {52, 57, 64}, {57, 61, 64}, {57, 62, 66}};
    for (int bar = 0; bar < 8; ++bar) {
        // The pad is raised an octave and the bass lowered one, which keeps them apart. Bar 0
        // gives a pad of 62, 69 and 74 over bass notes 38 and then 45.
        m.chord(Voice::Pad, bar * 4, 4, {chords[bar][0] + 12, chords[bar][1] + 12, chords[bar][2] + 12}, 0.5);
        m.add(Voice::Bass, bar * 4, 1.5, chords[bar][0] - 12, 0.8);
        m.add(Voice::Bass, bar * 4 + 2, 1.5, chords[bar][1] - 12, 0.7);
    }
    // The lengths add up to 32 beats, exactly eight bars of four. The echo below starts at 0.5 and
    // has its last note cut to 3.5, so it ends on beat 32 too. Edits to either line should keep
    // its total.
    line(m, Voice::Pluck, 0,
         {{74, 1}, {76, 0.5}, {78, 0.5}, {81, 1}, {78, 1}, {76, 1}, {74, 0.5}, {71, 0.5}, {74, 2},
          {69, 1}, {71, 0.5}, {74, 0.5}, {76, 1}, {74, 1}, {71, 1.5}, {69, 0.5}, {66, 1}, {69, 1},
          {74, 1}, {76, 0.5}, {78, 0.5}, {81, 1}, {83, 1}, {81, 1}, {78, 0.5}, {76, 0.5}, {78, 2},
          {76, 1}, {74, 0.5}, {71, 0.5}, {69, 1}, {71, 1}, {74, 2}, {76, 1}, {R, 1}},
         0.85, 0.15);
    // An echo of the melody an octave down, softly, in the other ear.
    line(m, Voice::Pluck, 0.5, {{62, 4}, {57, 4}, {62, 4}, {61, 4}, {62, 4}, {57, 4}, {64, 4}, {62, 3.5}}, 0.35, -0.4);
    everyBar(m, Voice::WoodBlock, {0, 1, 2, 2.5, 3}, 0.55, -0.3, 84);
    everyBar(m, Voice::Timpani, {0, 2.5}, 0.55, 0.0, 38);
    // Two single accents mark the form: the gong opens the loop and the cymbal on beat 16 opens
    // its second half.
    m.add(Voice::Gong, 0, 4, 45, 0.7);
    m.add(Voice::Cymbal, 16, 2, 60, 0.6, 0.3);
    return m.render();
}

// Builds eight bars of four beats from drum patterns, a gong every second bar, a pad and a flute
// melody, then renders the mix. At 140 beats a minute the 32 beats last about 13.7 seconds.
std::vector<std::int16_t> drumsAndGongs()
{
    // Lion-dance drums: big drum, cymbals, woodblock and a bamboo flute on G pentatonic.
    LoopMixer m(140, 4, 8);
    everyBar(m, Voice::Timpani, {0, 1, 1.5, 2, 3, 3.5}, 0.75, 0.0, 36);
    // The woodblock fills the half beats between the main beats, while the cymbal below takes the
    // second and fourth beats.
    everyBar(m, Voice::WoodBlock, {0.5, 1.5, 2.5, 3.5}, 0.45, 0.35, 88);
    everyBar(m, Voice::Cymbal, {1, 3}, 0.35, -0.3);
    // Strokes fall on beats 0, 8, 16 and 24 and ring for 6, which leaves two beats before the next
    // one.
    for (int bar = 0; bar < 8; bar += 2)
        m.add(Voice::Gong, bar * 4, 6, 43, 0.45);
    // Bars 3 and 7 take the other chord to close each group of four. The list type is written out
    // because the conditional operator does not accept bare braces.
    for (int bar = 0; bar < 8; ++bar)
        m.chord(Voice::Pad, bar * 4, 4, bar % 4 == 3 ? std::initializer_list<int>{62, 67, 74} : std::initializer_list<int>{55, 62, 67}, 0.35);
    line(m, Voice::Flute, 0,
         {{79, 1.5}, {81, 0.5}, {79, 1}, {76, 1}, {74, 2}, {76, 1}, {79, 1},
          {81, 1}, {84, 1}, {81, 1}, {79, 1}, {76, 3}, {R, 1},
          {74, 1}, {76, 1}, {79, 1.5}, {76, 0.5}, {74, 1}, {71, 1}, {74, 2},
          {76, 1}, {79, 1}, {76, 1}, {74, 1}, {67, 3}, {R, 1}},
         0.8, 0.1);
    // One held low note under nearly the whole loop, stopping two beats before the end.
    m.add(Voice::Bass, 0, 30, 43, 0.4);
    return m.render();
}

// --- 浪漫主题 ------------------------------------------------------------------------------

std::vector<std::int16_t> sweetWaltz()
{
    // Eight bars of three beats give 24 beats, so bar starts here are multiples of 3, not 4.
    LoopMixer m(105, 3, 8);
    const int roots[8] = {48, 45, 50, 43, 48, 45, 41, 43};
    // Rows pair with roots by bar, so both arrays must change together. The lists are initialised
    // in the declaration, which keeps their contents alive as long as the array. Assigning a new
    // braced list to an element later would leave it dangling.
    const std::initializer_list<int> chords[8] = {{64, 67, 72}, {64, 69, 72}, {65, 69, 74}, {62, 67, 71},
                                                  {64, 67, 72}, {64, 69, 72}, {65, 69, 72}, {62, 65, 71}};
    for (int bar = 0; bar < 8; ++bar) {
        // The waltz figure is bass on the first beat and the chord on the second and third, the
        // last one softer. In bar 0 that is note 36 on beat 0 and chords on beats 1 and 2. Strings
        // hold the same chord underneath.
        m.add(Voice::Bass, bar * 3, 1, roots[bar] - 12, 0.6);
        m.chord(Voice::Piano, bar * 3 + 1, 0.8, chords[bar], 0.55);
        m.chord(Voice::Piano, bar * 3 + 2, 0.8, chords[bar], 0.45);
        m.chord(Voice::Strings, bar * 3, 3, chords[bar], 0.45);
    }
    line(m, Voice::Bell, 0,
         {{79, 2}, {76, 1}, {81, 2}, {79, 1}, {77, 1.5}, {76, 0.5}, {74, 1}, {74, 3},
          {79, 2}, {76, 1}, {84, 2}, {81, 1}, {77, 1}, {76, 1}, {74, 1}, {71, 2}, {74, 1}},
         0.55, 0.2);
    return m.render();
}

// Builds four slow bars from a held pad, a bass note, a piano arpeggio and a bell melody. At 70
// beats a minute the 16 beats last about 13.7 seconds.
std::vector<std::int16_t> starryWhisper()
{
    LoopMixer m(70, 4, 4);
    const std::initializer_list<int> chords[4] = {{53, 57, 60, 64}, {52, 55, 59, 62}, {50, 53, 57, 60}, {48, 52, 55, 59}};
    for (int bar = 0; bar < 4; ++bar) {
        m.chord(Voice::Pad, bar * 4, 4, chords[bar], 0.55, 0.7);
        // The first list entry is taken as the root and dropped an octave, so chords must not be
        // empty and must begin with their lowest note.
        m.add(Voice::Bass, bar * 4, 3.5, *chords[bar].begin() - 12, 0.45);
        // Arpeggio in eighths.
        int k = 0;
        for (int note : chords[bar]) {
            // Four notes half a beat apart fill the first two beats, and the next call repeats
            // them over the last two, softer and from the other side. A chord of another size
            // would leave a gap or make the two halves overlap.
            m.add(Voice::Piano, bar * 4 + k * 0.5, 1.5, note + 12, 0.45, -0.3);
            m.add(Voice::Piano, bar * 4 + 2 + k * 0.5, 1.5, note + 12, 0.4, 0.3);
            ++k;
        }
    }
    line(m, Voice::Bell, 0.5, {{76, 1.5}, {79, 2}, {R, 0.5}, {74, 1.5}, {76, 2.5}, {72, 1.5}, {74, 2}, {R, 0.5}, {71, 1.5}, {72, 2.5}},
         0.5, 0.1);
    everyBar(m, Voice::Shaker, {0.5, 1.5, 2.5, 3.5}, 0.4, 0.4);
    return m.render();
}

// --- 电影主题 ------------------------------------------------------------------------------

std::vector<std::int16_t> openingCredits()
{
    LoopMixer m(90, 4, 6);
    const std::initializer_list<int> chords[6] = {{50, 57, 62, 65}, {46, 53, 58, 62}, {41, 53, 57, 60},
                                                  {48, 55, 60, 64}, {46, 53, 58, 62}, {45, 52, 57, 61}};
    // Counts along with the range loop, which gives no index. It is raised at the end of the body
    // so that each chord is placed in its own bar.
    int bar = 0;
    for (const auto &c : chords) {
        m.chord(Voice::Strings, bar * 4, 4, c, 0.7, 0.6);
        m.add(Voice::Bass, bar * 4, 2, *c.begin() - 12, 0.7);
        m.add(Voice::Bass, bar * 4 + 2, 2, *c.begin() - 12, 0.55);
        // The drum follows the chord's lowest note an octave down: 50 in bar 0 becomes 38. The
        // strokes at 3 and 3.5 lead into the next bar.
        m.add(Voice::Timpani, bar * 4, 1, *c.begin() - 12, 0.8);
        m.add(Voice::Timpani, bar * 4 + 3, 0.5, *c.begin() - 12, 0.5);
        m.add(Voice::Timpani, bar * 4 + 3.5, 0.5, *c.begin() - 12, 0.6);
        ++bar;
    }
    // Adds up to 24 beats, six bars of four. The closing rest completes the last bar.
    line(m, Voice::Lead, 0,
         {{74, 3}, {76, 0.5}, {77, 0.5}, {77, 2}, {74, 1}, {70, 1}, {72, 3}, {69, 1},
          {72, 2}, {76, 1}, {79, 1}, {77, 2}, {74, 2}, {73, 3}, {R, 1}},
         0.35, 0.0);
    line(m, Voice::Bell, 0, {{86, 4}, {82, 4}, {84, 4}, {79, 4}, {82, 4}, {81, 4}}, 0.3, 0.4);
    m.add(Voice::Cymbal, 0, 2, 60, 0.7, 0.2);
    return m.render();
}

// Builds six bars from a dark pad, a pulsing bass, drums and a recurring bell phrase. The harmony
// moves in groups of three bars while the bell phrase lasts two.
std::vector<std::int16_t> suspense()
{
    LoopMixer m(100, 4, 6);
    for (int bar = 0; bar < 6; ++bar) {
        // True for bars 2 and 5, the last of each group of three. The pad and bass both test it so
        // that they change chord together.
        const bool turn = bar % 3 == 2;
        m.chord(Voice::Pad, bar * 4, 4, turn ? std::initializer_list<int>{41, 48, 56} : std::initializer_list<int>{45, 52, 60}, 0.6);
        // Eight pulses per bar, with those on whole beats louder than those between. Each lasts
        // 0.35 of its half-beat slot, so the notes stay detached.
        for (int k = 0; k < 8; ++k)
            m.add(Voice::Bass, bar * 4 + k * 0.5, 0.35, turn ? 41 - 12 : 45 - 12, k % 2 ? 0.45 : 0.7);
    }
    // The hat leaves out beats 0 and 2, where the kick and the snare sound.
    everyBar(m, Voice::HiHat, {0.5, 1, 1.5, 2.5, 3, 3.5}, 0.5, 0.4);
    everyBar(m, Voice::Kick, {0, 2.5}, 0.7);
    everyBar(m, Voice::Snare, {2}, 0.4, -0.2);
    // The phrase is exactly 8 beats long, so three of them fill the 24-beat loop. The second
    // starts in bar 2, on the changed chord, so the same notes meet different harmony.
    for (int phrase = 0; phrase < 3; ++phrase)
        line(m, Voice::Bell, phrase * 8, {{81, 0.5}, {84, 0.5}, {83, 0.5}, {R, 2.5}, {80, 0.5}, {81, 0.5}, {76, 3}}, 0.45, 0.3);
    return m.render();
}

// --- 小2B主题 ------------------------------------------------------------------------------

std::vector<std::int16_t> bouncy()
{
    LoopMixer m(140, 4, 8);
    const int roots[8] = {48, 48, 53, 55, 48, 48, 53, 55};
    for (int bar = 0; bar < 8; ++bar) {
        // The bass alternates between the root and the note 7 semitones above. A root of 48 gives
        // 36, 43, 36, 43.
        for (int k = 0; k < 4; ++k)
            m.add(Voice::Bass, bar * 4 + k, 0.4, roots[bar] - 12 + (k % 2 ? 7 : 0), 0.75);
        // Adding 16 and 19 gives the major third and fifth an octave above the root: 64 and 67 for
        // 48. Both chords fall on half beats, between the bass notes.
        m.chord(Voice::Marimba, bar * 4 + 0.5, 0.3, {roots[bar] + 16, roots[bar] + 19}, 0.5);
        m.chord(Voice::Marimba, bar * 4 + 2.5, 0.3, {roots[bar] + 16, roots[bar] + 19}, 0.5);
    }
    everyBar(m, Voice::Kick, {0, 2}, 0.75);
    everyBar(m, Voice::Snare, {1, 3}, 0.5);
    everyBar(m, Voice::HiHat, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, 0.35, 0.3);
    // Adds up to 32 beats. The last argument lowers legato to 0.7, so a half-beat note sounds for
    // 0.35. The pan has to be spelled out to reach that parameter.
    line(m, Voice::Lead, 0,
         {{72, 0.5}, {72, 0.5}, {76, 0.5}, {79, 0.5}, {84, 1}, {79, 1}, {77, 0.5}, {76, 0.5}, {74, 0.5}, {72, 0.5}, {74, 2},
          {77, 0.5}, {77, 0.5}, {81, 0.5}, {84, 0.5}, {83, 1}, {79, 1}, {77, 0.5}, {76, 0.5}, {74, 0.5}, {76, 0.5}, {79, 2},
          {72, 0.5}, {72, 0.5}, {76, 0.5}, {79, 0.5}, {84, 1}, {86, 1}, {84, 0.5}, {81, 0.5}, {79, 0.5}, {77, 0.5}, {76, 2},
          {77, 0.5}, {76, 0.5}, {74, 0.5}, {72, 0.5}, {74, 1}, {67, 1}, {71, 1}, {74, 1}, {R, 2}},
         0.5, 0.0, 0.7);
    return m.render();
}

// Builds an eight-bar march in which bass and piano alternate beat by beat under a marimba tune.
// At 120 beats a minute it lasts 16 seconds.
std::vector<std::int16_t> sillyMarch()
{
    LoopMixer m(120, 4, 8);
    const int roots[8] = {46, 46, 51, 53, 46, 46, 51, 53};
    for (int bar = 0; bar < 8; ++bar) {
        m.add(Voice::Bass, bar * 4, 0.5, roots[bar] - 12, 0.8);
        // An offset of -5 is the fifth above the lowered root. For a root of 46 the bass plays 34
        // and then 41.
        m.add(Voice::Bass, bar * 4 + 2, 0.5, roots[bar] - 5, 0.7);
        m.chord(Voice::Piano, bar * 4 + 1, 0.4, {roots[bar] + 16, roots[bar] + 19, roots[bar] + 24}, 0.45);
        m.chord(Voice::Piano, bar * 4 + 3, 0.4, {roots[bar] + 16, roots[bar] + 19, roots[bar] + 24}, 0.45);
    }
    everyBar(m, Voice::WoodBlock, {0, 1, 2, 3, 3.5}, 0.45, -0.3, 90);
    everyBar(m, Voice::Clap, {1, 3}, 0.45, 0.2);
    everyBar(m, Voice::Kick, {0, 2}, 0.55);
    // Each of the first three rows of notes fills two bars, and the rests in the last one complete
    // the 32 beats.
    line(m, Voice::Marimba, 0,
         {{70, 1}, {74, 0.5}, {77, 0.5}, {82, 1}, {R, 1}, {81, 0.5}, {79, 0.5}, {77, 0.5}, {75, 0.5}, {74, 2},
          {75, 1}, {79, 0.5}, {82, 0.5}, {87, 1}, {R, 1}, {86, 0.5}, {84, 0.5}, {82, 0.5}, {81, 0.5}, {79, 2},
          {70, 1}, {74, 0.5}, {77, 0.5}, {82, 1}, {84, 1}, {86, 0.5}, {84, 0.5}, {82, 0.5}, {79, 0.5}, {77, 2},
          {75, 1}, {74, 1}, {72, 1}, {69, 1}, {70, 2}, {R, 2}},
         0.8, 0.15);
    return m.render();
}

// --- 文艺主题 ------------------------------------------------------------------------------

std::vector<std::int16_t> mountainStream()
{
    LoopMixer m(75, 4, 4);
    const std::initializer_list<int> chords[4] = {{50, 57, 62, 66}, {47, 54, 59, 62}, {43, 50, 55, 59}, {45, 52, 57, 61}};
    for (int bar = 0; bar < 4; ++bar) {
        m.chord(Voice::Pad, bar * 4, 4, chords[bar], 0.4, 0.6);
        // Zither arpeggio rising and falling through the bar.
        const int base = *chords[bar].begin();
        // Semitones above the raised base, climbing for five notes and returning. The last step
        // stops at 7, so the next bar can start from its own base. The loop below turns each 16
        // into 14, which gives 62, 69, 74, 76, 81, 76, 74, 69 for base 50. Without a third, the
        // one pattern also fits the minor chord on 47.
        const int steps[8] = {0, 7, 12, 16, 19, 16, 12, 7};
        for (int k = 0; k < 8; ++k)
            m.add(Voice::Pluck, bar * 4 + k * 0.5, 1.5, base + 12 + steps[k] - (steps[k] == 16 ? 2 : 0), 0.5, -0.35);
    }
    line(m, Voice::Flute, 0, {{74, 2}, {76, 1}, {78, 1}, {81, 3}, {78, 1}, {76, 2}, {74, 1}, {71, 1}, {69, 4}}, 0.6, 0.25);
    return m.render();
}

// Builds six bars in which piano and plucked notes answer each other over a held bass, with a
// piano melody above. At 84 beats a minute the 24 beats last about 17.1 seconds.
std::vector<std::int16_t> afternoonPages()
{
    LoopMixer m(84, 4, 6);
    const std::initializer_list<int> chords[6] = {{48, 55, 59, 64}, {45, 52, 55, 60}, {41, 48, 52, 57},
                                                  {43, 50, 53, 59}, {45, 52, 55, 60}, {43, 50, 55, 59}};
    int bar = 0;
    for (const auto &c : chords) {
        m.add(Voice::Bass, bar * 4, 3.8, *c.begin() - 12, 0.45);
        int k = 0;
        for (int note : c) {
            // The piano takes beat k and the pluck answers half a beat later, an octave higher
            // when k is odd. For note 55 with k = 1 that is 67 and then 79. Four notes fill the
            // bar; a fifth would spill into the next.
            m.add(Voice::Piano, bar * 4 + k, 1.5, note + 12, 0.4, -0.2);
            m.add(Voice::Pluck, bar * 4 + k + 0.5, 1.2, note + 12 + (k % 2 ? 12 : 0), 0.3, 0.35);
            ++k;
        }
        ++bar;
    }
    line(m, Voice::Piano, 0,
         {{76, 1.5}, {74, 0.5}, {72, 2}, {72, 1.5}, {71, 0.5}, {69, 2}, {69, 1}, {71, 1}, {72, 1}, {76, 1},
          {74, 3}, {R, 1}, {72, 1.5}, {74, 0.5}, {76, 2}, {74, 3}, {R, 1}},
         0.6, 0.0);
    everyBar(m, Voice::Shaker, {1, 3}, 0.35, 0.3);
    return m.render();
}

// --- 快乐北传 ------------------------------------------------------------------------------

std::vector<std::int16_t> sunnyCampus()
{
    LoopMixer m(120, 4, 8);
    const std::initializer_list<int> chords[4] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
    for (int bar = 0; bar < 8; ++bar) {
        // The four chords go round twice in eight bars. The index must wrap because the array has
        // only four entries.
        const auto &c = chords[bar % 4];
        for (double k : {0.0, 1.5, 2.5})
            m.chord(Voice::Piano, bar * 4 + k, 0.9, c, 0.5);
        // The bass starts at 0, 1.5 and 2.5, together with the piano chords and the kick. For a
        // chord on 60 it plays 36 twice and then 43, the fifth.
        m.add(Voice::Bass, bar * 4, 1.4, *c.begin() - 24, 0.8);
        m.add(Voice::Bass, bar * 4 + 1.5, 1, *c.begin() - 24, 0.65);
        m.add(Voice::Bass, bar * 4 + 2.5, 1.4, *c.begin() - 17, 0.7);
    }
    everyBar(m, Voice::Kick, {0, 1.5, 2.5}, 0.7);
    everyBar(m, Voice::Clap, {1, 3}, 0.5);
    everyBar(m, Voice::HiHat, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, 0.3, 0.35);
    // Adds up to 32 beats, with the final rest of 2 included. Leaving that rest out would not move
    // any note, but it documents the full length.
    line(m, Voice::Bell, 0,
         {{76, 1}, {79, 1}, {84, 1.5}, {83, 0.5}, {79, 2}, {74, 1}, {76, 1},
          {81, 1.5}, {79, 0.5}, {76, 2}, {72, 1}, {74, 1}, {76, 1}, {77, 1},
          {76, 1}, {79, 1}, {84, 1.5}, {86, 0.5}, {84, 2}, {81, 1}, {79, 1},
          {81, 1.5}, {79, 0.5}, {76, 1}, {74, 1}, {72, 2}, {R, 2}},
         0.55, 0.1);
    return m.render();
}

// Builds eight bars over a four-chord cycle played twice, with strummed plucks, an eighth-note
// bass and a lead tune. At 126 beats a minute it lasts about 15.2 seconds.
std::vector<std::int16_t> setOff()
{
    LoopMixer m(126, 4, 8);
    const std::initializer_list<int> chords[4] = {{62, 66, 69}, {57, 61, 64}, {59, 62, 66}, {55, 59, 62}};
    for (int bar = 0; bar < 8; ++bar) {
        // The strum below reads the first three entries directly, so every chord needs at least
        // three notes. It also doubles the first one an octave lower.
        const auto &c = chords[bar % 4];
        // Strummed guitar: down, down-up, up-down-up.
        for (double k : {0.0, 1.0, 1.5, 2.5, 3.0, 3.5})
            m.chord(Voice::Pluck, bar * 4 + k, 0.6, {*c.begin() - 12, *c.begin(), *(c.begin() + 1), *(c.begin() + 2)}, 0.55, 0.6);
        for (int k = 0; k < 8; ++k)
            m.add(Voice::Bass, bar * 4 + k * 0.5, 0.4, *c.begin() - 24, k % 2 ? 0.5 : 0.75);
    }
    everyBar(m, Voice::Kick, {0, 1, 2, 3}, 0.65);
    everyBar(m, Voice::Snare, {1, 3}, 0.45);
    everyBar(m, Voice::Shaker, {0.5, 1.5, 2.5, 3.5}, 0.4, -0.35);
    // Two phrases of 16 beats, each ending on a four-beat note. Legato 0.85 lets that note sound
    // for 3.4 beats.
    line(m, Voice::Lead, 0,
         {{74, 1}, {76, 0.5}, {78, 1.5}, {81, 1}, {78, 2}, {76, 1}, {73, 1}, {71, 1}, {73, 0.5}, {74, 1.5}, {76, 1}, {78, 4},
          {74, 1}, {76, 0.5}, {78, 1.5}, {81, 1}, {83, 2}, {81, 1}, {78, 1}, {79, 1}, {78, 0.5}, {76, 1.5}, {74, 1}, {71, 4}},
         0.32, 0.0, 0.85);
    return m.render();
}

} // namespace

// Pairs two titles with the functions that build the loops. The functions are handed over, not
// called, so choosing a theme's music does not render it.
std::vector<MusicDesign> themeMusic(int themeIndex)
{
    switch (themeIndex) {
    case 0: return {{QStringLiteral("恭贺新春"), springGreeting}, {QStringLiteral("锣鼓喧天"), drumsAndGongs}};
    case 1: return {{QStringLiteral("甜蜜华尔兹"), sweetWaltz}, {QStringLiteral("星空情话"), starryWhisper}};
    case 2: return {{QStringLiteral("光影序幕"), openingCredits}, {QStringLiteral("银幕悬疑"), suspense}};
    case 3: return {{QStringLiteral("蹦蹦跳跳"), bouncy}, {QStringLiteral("呆萌进行曲"), sillyMarch}};
    case 4: return {{QStringLiteral("山水清音"), mountainStream}, {QStringLiteral("午后书香"), afternoonPages}};
    // Any index other than 0 to 4, negative ones included, ends up here. A new theme therefore
    // needs its own case, or it gets this pair without an error.
    default: return {{QStringLiteral("阳光校园"), sunnyCampus}, {QStringLiteral("青春出发"), setOff}};
    }
}

} // namespace themegen
