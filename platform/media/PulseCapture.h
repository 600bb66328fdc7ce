#pragma once

#include "platform/media/AudioInput.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct pa_mainloop;

namespace platform {

// The recordings from the sound server's default input, on a thread and main loop of their
// own. Each recording connects anew, so that a server that was missing or went away serves
// the next recording as soon as it is back, and each fails with its reason: no server (or
// one that does not answer within a few seconds), no input that is a microphone (a
// monitor of the loudspeakers is none), or an input that went away or fell silent. The
// server keeps a few seconds of sound for a recording whose thread is held up, and a hole it
// reports comes out as silence of its length, so the recording keeps its time. Nothing here
// waits for the server; start and stop return at once.
class PulseCapture
{
public:
    static PulseCapture &shared();
    ~PulseCapture();

    PulseCapture(const PulseCapture &) = delete;
    PulseCapture &operator=(const PulseCapture &) = delete;

    std::uint64_t start(std::shared_ptr<AudioInputSession> session);
    void stop(std::uint64_t recording);

    // Its thread runs (at once after the first call to shared()).
    bool isRunning() const { return m_running.load(std::memory_order_acquire); }

private:
    struct Recording;
    struct Command
    {
        bool start = true;
        std::uint64_t id = 0;
        std::shared_ptr<AudioInputSession> session;
    };

    PulseCapture();
    void run();
    void send(Command command);
    void takeCommands();
    void service();

    struct MainloopFree
    {
        void operator()(pa_mainloop *loop) const;
    };

    std::mutex m_mutex;
    std::vector<Command> m_commands;
    std::unique_ptr<pa_mainloop, MainloopFree> m_loop; // the thread's; made before the thread starts
    std::atomic<std::uint64_t> m_nextId{1};

    // The capture thread only.
    std::map<std::uint64_t, std::unique_ptr<Recording>> m_recordings;

    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

} // namespace platform
