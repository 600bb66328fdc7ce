#pragma once

#include "platform/media/AudioMixer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {

// Told on the main thread when its voice came to its end.
class AudioVoiceListener
{
public:
    virtual ~AudioVoiceListener() = default;
    virtual void voiceFinished(bool successfully) = 0;
};

// One mixer, one playback stream and one thread of their own for every sound the
// application plays. The players talk to it from the main thread by queueing commands,
// which never waits for the audio thread or the sound server; ended voices are reported
// back through the main queue.
class AudioEngine
{
public:
    static AudioEngine &shared();
    ~AudioEngine();

    AudioEngine(const AudioEngine &) = delete;
    AudioEngine &operator=(const AudioEngine &) = delete;

    // A new, paused voice on the sound; the listener (may be null) is called on the main
    // thread and must be removed with removeVoice before it goes.
    std::uint64_t addVoice(std::shared_ptr<CachedSound> sound, AudioVoiceListener *listener);
    void removeVoice(std::uint64_t voice);
    void send(MixerCommand command);

    // True while the stream to the sound server plays (tests wait for it).
    bool isStreaming() const { return m_streaming.load(std::memory_order_acquire); }
    // Frames mixed so far, heard or not.
    std::int64_t mixedFrames() const { return m_mixedFrames.load(std::memory_order_relaxed); }

private:
    AudioEngine();
    void run();
    void takeCommands();
    void fill(std::int16_t *out, std::int64_t frames);
    void reportEvents();
    void deliver(const std::vector<MixerEvent> &events);

    // Shared with the main thread, held only to hand the queue over.
    std::mutex m_commandsMutex;
    std::vector<MixerCommand> m_commands;

    // Main thread only.
    std::uint64_t m_nextVoice = 1;
    std::unordered_map<std::uint64_t, AudioVoiceListener *> m_listeners;

    // Audio thread only.
    AudioMixer m_mixer;
    std::vector<MixerCommand> m_taken;

    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_streaming{false};
    std::atomic<std::int64_t> m_mixedFrames{0};
    std::thread m_thread;
};

} // namespace platform
