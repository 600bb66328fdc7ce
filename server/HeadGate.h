#pragma once

#include "server/Connection.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace makerserver {

// Holds connections on one thread until each has sent a whole request head, and only then hands
// it on to a worker, so that clients who send their heads slowly or not at all never hold a
// worker. A head has a total deadline; a connection that misses it is closed.
class HeadGate
{
public:
    using Ready = std::function<void(std::shared_ptr<Connection>)>;
    using Duration = std::chrono::milliseconds;

    HeadGate(Duration headTimeout, Ready ready);
    ~HeadGate();
    HeadGate(const HeadGate &) = delete;
    HeadGate &operator=(const HeadGate &) = delete;

    bool start(std::string &error);
    // Closes every waiting connection; later admissions are closed at once.
    void stop();

    // From any thread. A new connection must complete its head within the head time-out; a kept
    // connection may first stay idle for idleTimeout, and its head's deadline starts with its
    // first byte.
    void admitNew(std::shared_ptr<Connection> connection);
    void admitKept(std::shared_ptr<Connection> connection, Duration idleTimeout);
    // A connection that is closing: what it still sends is read and dropped until the client
    // closes it or drainTime has passed, then it is closed.
    void admitDraining(std::shared_ptr<Connection> connection, Duration drainTime);

private:
    using Clock = std::chrono::steady_clock;
    struct Waiting
    {
        std::shared_ptr<Connection> connection;
        Clock::time_point deadline;
        bool idle = false;       // no byte of the next head yet
        bool draining = false;   // closing: no head is awaited
    };

    void admit(Waiting waiting);
    void run();
    void takeAdmitted();
    void onReadable(int fd);
    void dropExpired();
    void release(int fd);   // hands a connection with a whole head on

    const Duration m_headTimeout;
    const Ready m_ready;
    int m_epoll = -1;
    int m_wake = -1;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};

    std::mutex m_mutex;                  // guards m_admitted and m_stopped
    std::vector<Waiting> m_admitted;
    bool m_stopped = false;

    std::unordered_map<int, Waiting> m_waiting;   // the gate's own thread only
};

} // namespace makerserver
