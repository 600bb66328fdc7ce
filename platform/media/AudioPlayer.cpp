/*
 * Turns player calls into mixer commands for one voice, which lives as long as the player. Volume,
 * loops and the playing flag are kept here too, so the getters answer without asking the audio
 * thread.
 */
#include "platform/media/AudioPlayer.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::unique_ptr<AudioPlayer> AudioPlayer::create(const QString &path)
{
    auto sound = SoundCache::shared().sound(path);
    if (!sound)
        return nullptr;
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(path, std::move(sound)));
}

AudioPlayer::AudioPlayer(const QString &path, std::shared_ptr<CachedSound> sound)
    : m_path(path), m_sound(std::move(sound))
{
    m_voice = AudioEngine::shared().addVoice(m_sound, this);
}

AudioPlayer::~AudioPlayer() { AudioEngine::shared().removeVoice(m_voice); }

// Volume and loops are filled in for every kind; the mixer reads just the field its kind needs.
void AudioPlayer::send(MixerCommand::Kind kind)
{
    MixerCommand command;
    command.kind = kind;
    command.voice = m_voice;
    command.volume = m_volume;
    command.loops = m_loops;
    AudioEngine::shared().send(std::move(command));
}

// A sound still decoding counts as started; if decoding fails later, voiceFinished(false) tells of
// it.
bool AudioPlayer::play()
{
    if (m_sound->state() == CachedSound::State::Failed)
        return false;
    send(MixerCommand::Kind::Play);
    m_playing = true;
    return true;
}

void AudioPlayer::stop()
{
    send(MixerCommand::Kind::Pause);
    m_playing = false;
}

void AudioPlayer::pause() { stop(); }

void AudioPlayer::setVolume(float volume)
{
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    send(MixerCommand::Kind::SetVolume);
}

void AudioPlayer::setNumberOfLoops(int loops)
{
    m_loops = loops < 0 ? -1 : loops;
    send(MixerCommand::Kind::SetLoops);
}

void AudioPlayer::setCurrentTime(double seconds)
{
    MixerCommand command;
    command.kind = MixerCommand::Kind::Seek;
    command.voice = m_voice;
    // Seconds become the nearest frame, e.g. 1.5 s at 44100 Hz is frame 66150; negative times
    // become 0.
    command.frame = std::llround(std::max(0.0, seconds) * kEngineSampleRate);
    AudioEngine::shared().send(std::move(command));
}

double AudioPlayer::duration() const
{
    if (const DecodedSound *samples = m_sound->samples())
        return samples->duration();
    return m_sound->info().duration();
}

void AudioPlayer::voiceFinished(bool successfully)
{
    // Cleared before the signal, so a slot that calls play() again keeps its new state.
    m_playing = false;
    emit finishedPlaying(successfully);
}

} // namespace platform
