#pragma once

#include "platform/vision/Vision.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::vision {

// Loads the vision module and its face cascade on a thread of its own (it takes tens of
// milliseconds, so neither the main thread nor a camera queue waits for it). Nothing is loaded
// until someone asks: the start of the program never pays for it. The module stays loaded once
// it is; the face search (the cascade and its buffers) can be let go of while nobody needs it
// and is made again at the next request.
class VisionLoader
{
public:
    static VisionLoader &shared();
    ~VisionLoader(); // waits for a load under way

    // Starts loading if nobody has asked yet; returns at once.
    void request();
    // The loaded vision; null while it is loading or when it cannot be loaded (then once a
    // load, a log line says why). Starts a load if none has been asked for. Never waits.
    std::shared_ptr<Vision> ready();
    // Waits until the load has ended and returns its result (tests and benchmarks).
    std::shared_ptr<Vision> wait();
    // Lets go of the loaded vision (it goes once its last holder lets go too); the next
    // request() hands it out again while it lives, and loads it anew once it has gone.
    // Nothing happens while a load is under way.
    void release();
    // The module file and the cascade it reads, as found.
    static QString modulePath();
    static QString cascadePath();

private:
    VisionLoader() = default;
    void startLoad(); // under m_mutex
    void load();

    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_requested = false;
    bool m_done = false;
    std::shared_ptr<Vision> m_vision;
    std::weak_ptr<Vision> m_released; // let go of, perhaps still held elsewhere
    std::thread m_thread;
};

} // namespace platform::vision
