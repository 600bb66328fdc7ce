/*
 * Holds connections between requests and watches them with epoll on one thread, passing each to
 * the ready callback once a whole request head is buffered. Other threads admit a connection by
 * queueing it under the mutex and writing to the eventfd; the gate thread then moves it to
 * m_waiting, which it alone touches and so needs no lock. A connection is let go when its peer
 * closes, its head grows too large or its deadline passes. Draining connections are only read and
 * emptied until one of these ends comes.
 */
#include "server/HeadGate.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace makerserver {

namespace {

// A head larger than this is not one we serve; the connection is closed.
constexpr size_t kMaxHeadBytes = 64 * 1024;
// How often deadlines are checked: the time-out's precision.
constexpr int kTickMs = 100;
// Reads of a draining connection per readiness report (16 KiB each).
constexpr int kDrainReadsPerWake = 64;

} // namespace

HeadGate::HeadGate(Duration headTimeout, Ready ready)
    : m_headTimeout(headTimeout)
    , m_ready(std::move(ready))
{
}

HeadGate::~HeadGate()
{
    // The thread waits on both descriptors, so it must have ended before they close.
    stop();
    if (m_epoll >= 0)
        ::close(m_epoll);
    if (m_wake >= 0)
        ::close(m_wake);
}

bool HeadGate::start(std::string &error)
{
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_wake;
    // On failure the descriptors already made stay in their members, and the destructor closes
    // them.
    if (m_epoll < 0 || m_wake < 0 || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event) != 0) {
        error = std::string("cannot wait for connections: ") + std::strerror(errno);
        return false;
    }
    m_thread = std::thread([this] { run(); });
    return true;
}

void HeadGate::stop()
{
    {
        // Setting the flag and clearing the queue under one lock means a concurrent admit is
        // either cleared here or turned away; none is left queued.
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_admitted.clear();
    }
    m_stopping = true;
    // Wakes the thread at once instead of at its next tick.
    if (m_wake >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    }
    // A second stop, such as the destructor's, finds nothing to join.
    if (m_thread.joinable())
        m_thread.join();
}

void HeadGate::admitNew(std::shared_ptr<Connection> connection)
{
    admit({std::move(connection), Clock::now() + m_headTimeout, false});
}

void HeadGate::admitKept(std::shared_ptr<Connection> connection, Duration idleTimeout)
{
    // Bytes already here are the start of the next request, so the head time-out applies, not the
    // idle one. This must be read before the connection is moved away.
    const bool started = !connection->unread().empty();
    admit({std::move(connection), Clock::now() + (started ? m_headTimeout : idleTimeout), !started});
}

void HeadGate::admitDraining(std::shared_ptr<Connection> connection, Duration drainTime)
{
    Waiting waiting{std::move(connection), Clock::now() + drainTime, false};
    waiting.draining = true;
    admit(std::move(waiting));
}

void HeadGate::admit(Waiting waiting)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;   // closed as the last owner lets go
        m_admitted.push_back(std::move(waiting));
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
}

void HeadGate::run()
{
    epoll_event events[64];
    auto nextCheck = Clock::now();
    while (!m_stopping) {
        const int n = ::epoll_wait(m_epoll, events, 64, kTickMs);
        for (int i = 0; i < n; ++i) {
            if (events[i].data.fd == m_wake) {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t r = ::read(m_wake, &count, sizeof count);
                takeAdmitted();
            } else {
                onReadable(events[i].data.fd);
            }
        }
        // dropExpired walks every waiting connection, so it runs about once per tick even when
        // events wake the loop far more often.
        if (Clock::now() >= nextCheck) {
            dropExpired();
            nextCheck = Clock::now() + std::chrono::milliseconds(kTickMs);
        }
    }
    m_waiting.clear();
}

void HeadGate::takeAdmitted()
{
    std::vector<Waiting> admitted;
    {
        // The lock covers only the swap; m_ready and epoll_ctl then run without holding up
        // admitting threads.
        const std::lock_guard lock(m_mutex);
        admitted.swap(m_admitted);
    }
    for (Waiting &waiting : admitted) {
        const int fd = waiting.connection->fd();
        if (waiting.draining) {
            // What is buffered belongs to an unread body. Skipping the head test below keeps it
            // from being served as a request.
            waiting.connection->consume(waiting.connection->unread().size());
        } else if (waiting.connection->hasCompleteHead()) {   // pipelined behind the last request
            m_ready(std::move(waiting.connection));
            continue;
        }
        epoll_event event{};
        // Level-triggered, so bytes that arrived before the socket was added are still reported.
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = fd;
        if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0)
            continue;   // closed with the connection
        m_waiting.emplace(fd, std::move(waiting));
    }
}

void HeadGate::onReadable(int fd)
{
    const auto it = m_waiting.find(fd);
    if (it == m_waiting.end())
        return;
    Waiting &waiting = it->second;
    Connection::Read result;
    if (waiting.draining) {
        // A bounded share per wake-up, so that a fast sender cannot keep the gate to itself.
        for (int reads = 0; reads < kDrainReadsPerWake; ++reads) {
            result = waiting.connection->readAvailable();
            waiting.connection->consume(waiting.connection->unread().size());
            if (result != Connection::Read::Data)
                break;
        }
        if (result == Connection::Read::Closed) {
            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
            m_waiting.erase(it);
        }
        return;
    }
    while ((result = waiting.connection->readAvailable()) == Connection::Read::Data) {
        // The first byte ends the idle wait and starts the head time-out. Later bytes do not move
        // the deadline, so a head sent in trickles still has to finish in time.
        if (waiting.idle) {
            waiting.idle = false;
            waiting.deadline = Clock::now() + m_headTimeout;
        }
        if (waiting.connection->unread().size() > kMaxHeadBytes)
            break;
    }
    // Tested before Closed, because a client may send its request, shut its sending side and still
    // wait for the answer.
    if (waiting.connection->hasCompleteHead()) {
        release(fd);
        return;
    }
    if (result == Connection::Read::Closed || waiting.connection->unread().size() > kMaxHeadBytes) {
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        m_waiting.erase(it);
    }
}

void HeadGate::release(int fd)
{
    // The connection leaves epoll and the map before m_ready gets it: from then on a worker reads
    // the socket, and the gate must not take bytes from it.
    const auto it = m_waiting.find(fd);
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    std::shared_ptr<Connection> connection = std::move(it->second.connection);
    m_waiting.erase(it);
    m_ready(std::move(connection));
}

void HeadGate::dropExpired()
{
    const auto now = Clock::now();
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (it->second.deadline <= now) {
            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, it->first, nullptr);
            // erase returns the next element, which keeps the loop valid; dropping the last owner
            // closes the socket.
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace makerserver
