#pragma once

#include "platform/media/SoundCache.h"
#include "platform/media/SoundStream.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

// What the players ask of the mixer. Applied in order, between two mixed blocks.
struct MixerCommand
{
    enum class Kind { Add, Remove, Play, Pause, Seek, SetVolume, SetLoops };
    Kind kind = Kind::Add;
    std::uint64_t voice = 0;
    std::shared_ptr<CachedSound> sound; // Add
    float volume = 1.0f;                // SetVolume
    int loops = 0;                      // SetLoops: -1 for ever, n for n more times after the first
    std::int64_t frame = 0;             // Seek
};

// A voice that came to its end (or whose sound could not be decoded).
struct MixerEvent
{
    std::uint64_t voice = 0;
    bool successfully = true;
};

// Mixes the voices of the players into interleaved 16-bit stereo. A short sound is mixed
// from its decoded samples, a long one from its file, read ahead on a queue of the mixer's
// own. Owned by one thread; not locked.
class AudioMixer
{
public:
    AudioMixer();
    ~AudioMixer();

    void apply(const MixerCommand &command);

    // Adds `frames` frames of every playing voice into out (which it first clears) and
    // advances them. Voices whose sound is still decoding wait where they are.
    void mix(std::int16_t *out, std::int64_t frames);

    // Ended voices since the last call.
    std::vector<MixerEvent> takeEvents();

    bool isPlaying(std::uint64_t voice) const;
    std::int64_t position(std::uint64_t voice) const;
    std::size_t voiceCount() const { return m_voices.size(); }

private:
    struct Voice
    {
        std::shared_ptr<CachedSound> sound;
        std::shared_ptr<SoundStream> stream; // for a streamed sound, once it is known to be one
        std::int64_t sinceFileStart = 0;     // streamed: frames mixed since the file last began
        std::int64_t position = 0;
        float volume = 1.0f;
        int loops = 0;
        int loopsLeft = 0;
        bool playing = false;
    };

    void openStream(Voice &voice);
    void mixStreamed(std::uint64_t id, Voice &voice, std::int64_t frames);

    // Declared before the voices: their streams' work on it is done before it goes.
    std::unique_ptr<SerialQueue> m_streaming;
    std::unordered_map<std::uint64_t, Voice> m_voices;
    std::vector<float> m_accumulator;
    std::vector<std::int16_t> m_streamed;
    std::vector<MixerEvent> m_events;
};

} // namespace platform
