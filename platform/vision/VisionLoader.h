#pragma once

#include "platform/vision/Vision.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::vision {

// Loads the vision module and its face cascade once per process, on a thread of its own (it
// takes tens of milliseconds, so neither the main thread nor a camera queue waits for it).
// Nothing is loaded until someone asks: the start of the program never pays for it.
class VisionLoader
{
public:
    static VisionLoader &shared();
    ~VisionLoader(); // waits for a load under way

    // Starts loading if nobody has asked yet; returns at once.
    void request();
    // The loaded vision; null while it is loading, before request(), or when it cannot be
    // loaded (then once, a log line says why). Never waits.
    std::shared_ptr<Vision> ready();
    // Waits until the load has ended and returns its result (tests and benchmarks).
    std::shared_ptr<Vision> wait();
    // The module file and the cascade it reads, as found.
    static QString modulePath();
    static QString cascadePath();

private:
    VisionLoader() = default;
    void load();

    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_requested = false;
    bool m_done = false;
    std::shared_ptr<Vision> m_vision;
    std::thread m_thread;
};

} // namespace platform::vision
