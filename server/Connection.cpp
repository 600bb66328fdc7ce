/*
 * Buffers what a non-blocking socket delivers and tracks how far requests have consumed it. One
 * readAvailable call takes 16 KiB at most, so Data means that more may be waiting.
 */
#include "server/Connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace makerserver {

Connection::Connection(int fd)
    : m_fd(fd)
{
}

Connection::~Connection()
{
    ::shutdown(m_fd, SHUT_RDWR);
    ::close(m_fd);
}

Connection::Read Connection::readAvailable()
{
    char chunk[16 * 1024];
    for (;;) {
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            m_input.append(chunk, static_cast<size_t>(n));
            return Read::Data;
        }
        if (n == 0)
            return Read::Closed;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Read::WouldBlock : Read::Closed;
    }
}

void Connection::finishSending()
{
    ::shutdown(m_fd, SHUT_WR);
}

void Connection::consume(size_t bytes)
{
    m_consumed += bytes;
    // Consumed bytes stay in front until all are used or they pass 64 KiB, which saves shifting
    // the rest after each small step. With 200 bytes buffered and 150 consumed, unread gives the
    // last 50.
    if (m_consumed >= m_input.size()) {
        m_input.clear();
        m_consumed = 0;
    } else if (m_consumed > 64 * 1024) {
        m_input.erase(0, m_consumed);
        m_consumed = 0;
    }
}

bool Connection::hasCompleteHead() const
{
    // Lines end in CRLF; a bare LF is tolerated as HTTP allows.
    const std::string_view bytes = unread();
    return bytes.find("\r\n\r\n") != std::string_view::npos || bytes.find("\n\n") != std::string_view::npos;
}

} // namespace makerserver
