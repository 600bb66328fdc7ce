/*
 * Mixes the playing voices into blocks of 16-bit samples. Commands change the voice map through
 * apply; mix then adds the voices up as floats in m_accumulator and converts the sum once at the
 * end. Decoded sounds are read straight from memory, while long ones go through mixStreamed and a
 * SoundStream fed from a shared serial queue. Voices that end or fail leave an event, which waits
 * until takeEvents collects it.
 */
#include "platform/media/AudioMixer.h"

#include "platform/foundation/SerialQueue.h"

#include <algorithm>
#include <cmath>

namespace platform {

AudioMixer::AudioMixer() = default;

AudioMixer::~AudioMixer()
{
    // The voices (and their streams) go first, then the queue, which finishes what they left.
    m_voices.clear();
}

void AudioMixer::openStream(Voice &voice)
{
    // The queue is made for the first long sound and shared by later ones, so a mixer with short
    // sounds alone does without it.
    if (!m_streaming)
        m_streaming = std::make_unique<SerialQueue>(QStringLiteral("audio streaming"));
    voice.stream = SoundStream::open(voice.sound->path(), *m_streaming);
    // The voice may have been moved by a Seek before its stream existed.
    if (voice.position > 0)
        voice.stream->seek(voice.position);
    voice.sinceFileStart = voice.position;
}

void AudioMixer::apply(const MixerCommand &command)
{
    // Handled ahead of the lookup, since the voice is not in the map yet.
    if (command.kind == MixerCommand::Kind::Add) {
        Voice voice;
        voice.sound = command.sound;
        // Known to be long already: its first pieces are read while it waits to be played.
        if (voice.sound && voice.sound->state() == CachedSound::State::Streamed)
            openStream(voice);
        m_voices[command.voice] = std::move(voice);
        return;
    }
    auto found = m_voices.find(command.voice);
    // Commands for a voice already removed, or not added, have no effect.
    if (found == m_voices.end())
        return;
    Voice &voice = found->second;
    switch (command.kind) {
    case MixerCommand::Kind::Add:
        break;
    case MixerCommand::Kind::Remove:
        m_voices.erase(found);
        break;
    case MixerCommand::Kind::Play:
        // Play on a voice that is already playing leaves its loop count alone; from a pause or an
        // end the full count is given again.
        if (!voice.playing)
            voice.loopsLeft = voice.loops;
        voice.playing = true;
        break;
    case MixerCommand::Kind::Pause:
        voice.playing = false;
        break;
    case MixerCommand::Kind::Seek:
        // There is no upper limit here: for a decoded sound, a position past the end counts as the
        // end at the next mix.
        voice.position = std::max<std::int64_t>(0, command.frame);
        if (voice.stream) {
            voice.stream->seek(voice.position);
            voice.sinceFileStart = voice.position;
        }
        break;
    case MixerCommand::Kind::SetVolume:
        voice.volume = std::clamp(command.volume, 0.0f, 1.0f);
        break;
    case MixerCommand::Kind::SetLoops:
        voice.loops = command.loops;
        voice.loopsLeft = command.loops;
        break;
    }
}

void AudioMixer::mix(std::int16_t *out, std::int64_t frames)
{
    const std::size_t samples = std::size_t(frames) * kEngineChannels;
    m_accumulator.assign(samples, 0.0f);
    for (auto &[id, voice] : m_voices) {
        if (!voice.playing)
            continue;
        const CachedSound::State state = voice.sound->state();
        // Reported once, because the voice stops playing here and later blocks pass it by.
        if (state == CachedSound::State::Failed) {
            voice.playing = false;
            m_events.push_back({id, false});
            continue;
        }
        if (state == CachedSound::State::Streamed) {
            // The sound may have been found to be long only after the voice was added.
            if (!voice.stream)
                openStream(voice);
            mixStreamed(id, voice, frames);
            continue;
        }
        const DecodedSound *sound = voice.sound->samples();
        if (!sound)
            continue; // still decoding: starts from its beginning once ready
        const std::int64_t length = sound->frameCount();
        const std::int16_t *data = sound->samples.data();
        // Scales samples to the range -1 to 1 along with the volume: 16384 at volume 0.5 becomes
        // 0.25.
        const float gain = voice.volume / 32768.0f;
        std::int64_t done = 0;
        // One block can hold several passes. With 300 frames of sound, position 200, one loop left
        // and a block of 1024, it mixes 100 frames, wraps, mixes 300, then ends and adds nothing
        // to the other 624. An end that falls exactly on the block's edge is reported by the next
        // mix.
        while (done < frames && voice.playing) {
            if (voice.position >= length) {
                // Without the length test an empty sound set to loop for ever would never leave
                // this loop. A count of -1 is not counted down.
                if (voice.loopsLeft != 0 && length > 0) {
                    if (voice.loopsLeft > 0)
                        --voice.loopsLeft;
                    voice.position = 0;
                } else {
                    // The phone's player rewinds at its end, so the next play starts over.
                    voice.playing = false;
                    voice.position = 0;
                    m_events.push_back({id, true});
                    break;
                }
            }
            const std::int64_t n = std::min(frames - done, length - voice.position);
            const std::int16_t *from = data + voice.position * kEngineChannels;
            float *to = m_accumulator.data() + done * kEngineChannels;
            for (std::int64_t i = 0; i < n * kEngineChannels; ++i)
                to[i] += float(from[i]) * gain;
            done += n;
            voice.position += n;
        }
    }
    // Clamped after summing, so loud voices together flatten instead of wrapping round. The upper
    // limit is one step below 1 because 32768 does not fit in 16 bits: a sum of 1.2 gives 32767,
    // and -1 gives -32768.
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = std::int16_t(std::lrint(std::clamp(m_accumulator[i], -1.0f, 32767.0f / 32768.0f) * 32768.0f));
}

void AudioMixer::mixStreamed(std::uint64_t id, Voice &voice, std::int64_t frames)
{
    if (voice.stream->failed()) {
        voice.playing = false;
        m_events.push_back({id, false});
        return;
    }
    // Scratch space shared by the streamed voices, overwritten by each read.
    m_streamed.resize(size_t(frames) * kEngineChannels);
    const float gain = voice.volume / 32768.0f;
    std::int64_t done = 0;
    while (done < frames && voice.playing) {
        bool endOfFile = false;
        // A read may bring fewer frames than asked for, so the loop asks again until the block is
        // full, the file ends or nothing is ready.
        const std::int64_t n = voice.stream->read(m_streamed.data(), frames - done, &endOfFile);
        float *to = m_accumulator.data() + done * kEngineChannels;
        for (std::int64_t i = 0; i < n * kEngineChannels; ++i)
            to[i] += float(m_streamed[size_t(i)]) * gain;
        done += n;
        voice.sinceFileStart += n;
        if (endOfFile) {
            // An empty file ends at once rather than looping on nothing.
            const bool heard = voice.sinceFileStart > 0;
            voice.sinceFileStart = 0;
            if (voice.loopsLeft != 0 && heard) {
                if (voice.loopsLeft > 0)
                    --voice.loopsLeft;
                // The next read goes on from the beginning of the file, filling the rest of this
                // block without a gap.
                continue;
            }
            // The stream is back at the beginning for the next play, as the phone's player.
            voice.playing = false;
            m_events.push_back({id, true});
            break;
        }
        if (n == 0)
            break; // not read that far yet: the voice waits where it is
    }
    voice.position = voice.stream->position();
}

// The swap leaves m_events empty, so an event is handed out once. Removing a voice does not
// withdraw its event, so an id here may no longer be in the map.
std::vector<MixerEvent> AudioMixer::takeEvents()
{
    std::vector<MixerEvent> events;
    events.swap(m_events);
    return events;
}

bool AudioMixer::isPlaying(std::uint64_t voice) const
{
    auto found = m_voices.find(voice);
    return found != m_voices.end() && found->second.playing;
}

// A streamed voice is asked through its stream, which holds the current place. An unknown voice
// gives 0, the same as one at its start.
std::int64_t AudioMixer::position(std::uint64_t voice) const
{
    auto found = m_voices.find(voice);
    if (found == m_voices.end())
        return 0;
    return found->second.stream ? found->second.stream->position() : found->second.position;
}

} // namespace platform
