/*
 * Runs the mixer on its own thread, which the main thread reaches through a locked command queue.
 * The audio thread takes the queue, mixes blocks for the stream or, while none is playing, into a
 * discarded buffer at clock speed, then posts ended voices to the main queue, where deliver looks
 * up their listeners. Voice numbers and listeners thus stay on the main thread and need no lock.
 */
#include "platform/media/AudioEngine.h"

#include "platform/foundation/MainQueue.h"
#include "platform/media/PulseOutput.h"

#include <pulse/mainloop.h>

#include <pthread.h>

#include <chrono>

namespace platform {

namespace {
using Clock = std::chrono::steady_clock;
// One turn of the audio loop at least this often: commands, reconnects, the silent clock.
constexpr int kTurnUs = 10 * 1000;
// After a stall, the silent clock catches up at most this much at once.
constexpr std::int64_t kMaxCatchUpFrames = kEngineSampleRate / 2;

struct PaMainloopFree
{
    void operator()(pa_mainloop *loop) const { pa_mainloop_free(loop); }
};
} // namespace

AudioEngine &AudioEngine::shared()
{
    static AudioEngine engine;
    return engine;
}

// m_thread is the last member declared, so everything run() touches is built before the thread
// starts.
AudioEngine::AudioEngine() : m_thread([this] { run(); }) {}

AudioEngine::~AudioEngine()
{
    m_stopping.store(true);
    if (m_thread.joinable())
        m_thread.join();
}

std::uint64_t AudioEngine::addVoice(std::shared_ptr<CachedSound> sound, AudioVoiceListener *listener)
{
    const std::uint64_t voice = m_nextVoice++;
    if (listener)
        m_listeners[voice] = listener;
    MixerCommand command;
    command.kind = MixerCommand::Kind::Add;
    command.voice = voice;
    command.sound = std::move(sound);
    send(std::move(command));
    return voice;
}

void AudioEngine::removeVoice(std::uint64_t voice)
{
    // An end already posted to the main queue then finds no listener and is dropped, so a player
    // that is gone isn't called.
    m_listeners.erase(voice);
    MixerCommand command;
    command.kind = MixerCommand::Kind::Remove;
    command.voice = voice;
    send(std::move(command));
}

void AudioEngine::send(MixerCommand command)
{
    std::lock_guard lock(m_commandsMutex);
    m_commands.push_back(std::move(command));
}

void AudioEngine::takeCommands()
{
    {
        std::lock_guard lock(m_commandsMutex);
        // Swapping keeps the lock short and lets the two vectors trade their storage; the commands
        // are applied in order after the lock is released.
        m_taken.swap(m_commands);
    }
    for (const MixerCommand &command : m_taken)
        m_mixer.apply(command);
    m_taken.clear();
}

void AudioEngine::fill(std::int16_t *out, std::int64_t frames)
{
    takeCommands();
    m_mixer.mix(out, frames);
    m_mixedFrames.fetch_add(frames, std::memory_order_relaxed);
}

void AudioEngine::reportEvents()
{
    std::vector<MixerEvent> events = m_mixer.takeEvents();
    if (events.empty())
        return;
    MainQueue::async([events = std::move(events)] { AudioEngine::shared().deliver(events); });
}

void AudioEngine::deliver(const std::vector<MixerEvent> &events)
{
    for (const MixerEvent &event : events) {
        auto found = m_listeners.find(event.voice);
        if (found != m_listeners.end())
            found->second->voiceFinished(event.successfully);
    }
}

void AudioEngine::run()
{
    pthread_setname_np(pthread_self(), "audio output");
    std::unique_ptr<pa_mainloop, PaMainloopFree> loop(pa_mainloop_new());
    PulseOutput output(pa_mainloop_get_api(loop.get()),
                       [this](std::int16_t *out, std::int64_t frames) { fill(out, frames); });

    // Without a server the voices still move on in real time, so that they end when they
    // would have been heard ending.
    std::vector<std::int16_t> discard;
    Clock::time_point silentSince = Clock::now();
    std::int64_t silentFrames = 0;

    while (!m_stopping.load()) {
        takeCommands();
        output.service();
        m_streaming.store(output.isStreaming(), std::memory_order_release);
        if (output.isStreaming()) {
            silentSince = Clock::now();
            silentFrames = 0;
        } else {
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - silentSince);
            // Counted from the total elapsed time, so rounding doesn't add up: at 44100 Hz, 10 ms
            // gives 441 frames, and at 25 ms 1102 - 441 = 661 are due.
            std::int64_t due = elapsed.count() * kEngineSampleRate / 1000000 - silentFrames;
            if (due > kMaxCatchUpFrames) {
                // The excess is booked as done without being mixed: 88200 due at 44100 Hz mixes
                // 22050 and skips 66150, so a stall doesn't lead to one huge block.
                silentFrames += due - kMaxCatchUpFrames;
                due = kMaxCatchUpFrames;
            }
            if (due > 0) {
                discard.resize(std::size_t(due) * kEngineChannels);
                fill(discard.data(), due);
                silentFrames += due;
            }
        }
        reportEvents();
        if (pa_mainloop_prepare(loop.get(), kTurnUs) < 0 || pa_mainloop_poll(loop.get()) < 0
            || pa_mainloop_dispatch(loop.get()) < 0)
            break;
        // Blocks mixed during dispatch may have ended voices; the call before the wait reports
        // those of the silent clock without delay.
        reportEvents();
    }
}

} // namespace platform
