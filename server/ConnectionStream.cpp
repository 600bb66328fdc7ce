/*
 * Gives a non-blocking connection the behaviour of a blocking stream with time limits. Reads are
 * served from the connection's buffer first and wait on the socket only when that is empty; writes
 * try to send first and wait only when the socket is full. Each call fixes its deadline once at
 * the start, so repeated wake-ups share one time budget.
 */
#include "server/ConnectionStream.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace makerserver {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the socket is ready for events or the deadline has passed.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        // Worked out again on each turn, so a signal does not prolong the wait: with a 5000 ms
        // limit, an interruption after 3000 ms leaves 2000 ms. At 0 the socket is still polled
        // once, without waiting.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left < 0)
            return false;
        pollfd entry{fd, events, 0};
        const int n = ::poll(&entry, 1, static_cast<int>(left));
        // Errors and hang-ups also count as ready; the recv() or send() that follows reports them.
        if (n > 0)
            return true;
        if (n == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

// Asks for numbers only, so no name lookup can delay the caller. If the conversion fails, ip and
// port keep the values they had.
void numericAddress(const sockaddr_storage &address, socklen_t length, std::string &ip, int &port)
{
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (::getnameinfo(reinterpret_cast<const sockaddr *>(&address), length, host, sizeof host, service, sizeof service,
                      NI_NUMERICHOST | NI_NUMERICSERV)
        == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

} // namespace

ConnectionStream::ConnectionStream(Connection &connection, std::chrono::milliseconds readTimeout,
                                   std::chrono::milliseconds writeTimeout)
    : m_connection(connection)
    , m_readTimeout(readTimeout)
    , m_writeTimeout(writeTimeout)
{
}

bool ConnectionStream::is_readable() const
{
    // Buffered bytes count at once: a pipelined request may already be here in full while the
    // socket stays silent.
    return !m_connection.unread().empty() || waitFor(m_connection.fd(), POLLIN, Clock::now() + m_readTimeout);
}

bool ConnectionStream::is_writable() const
{
    return waitFor(m_connection.fd(), POLLOUT, Clock::now() + m_writeTimeout);
}

ssize_t ConnectionStream::read(char *ptr, size_t size)
{
    const auto deadline = Clock::now() + m_readTimeout;
    // Goes round again when the socket woke up but had nothing to give. Running out of time
    // returns -1, a closed connection 0.
    while (m_connection.unread().empty()) {
        if (!waitFor(m_connection.fd(), POLLIN, deadline))
            return -1;
        if (m_connection.readAvailable() == Connection::Read::Closed)
            return 0;
    }
    const std::string_view unread = m_connection.unread();
    // Can return fewer bytes than asked for, without waiting for more: with 10 buffered and a size
    // of 4 it copies 4 and leaves 6 for the next call.
    const size_t n = std::min(size, unread.size());
    std::memcpy(ptr, unread.data(), n);
    m_connection.consume(n);
    return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char *ptr, size_t size)
{
    const auto deadline = Clock::now() + m_writeTimeout;
    for (;;) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // would by default end the process.
        const ssize_t n = ::send(m_connection.fd(), ptr, size, MSG_NOSIGNAL);
        // May be less than size when the socket takes only a part; the caller has to send the
        // rest.
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        // Only a full socket is worth waiting for; other errors and a passed deadline end the
        // write.
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(m_connection.fd(), POLLOUT, deadline))
            return -1;
    }
}

void ConnectionStream::get_remote_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // When the peer's address cannot be had, for instance after a disconnect, ip and port are left
    // as they were.
    if (::getpeername(m_connection.fd(), reinterpret_cast<sockaddr *>(&address), &length) == 0)
        numericAddress(address, length, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(m_connection.fd(), reinterpret_cast<sockaddr *>(&address), &length) == 0)
        numericAddress(address, length, ip, port);
}

socket_t ConnectionStream::socket() const
{
    return m_connection.fd();
}

} // namespace makerserver
