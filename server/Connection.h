#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace makerserver {

// An accepted client connection: its non-blocking socket, owned and closed with it, and the bytes
// read from it that no request has consumed yet (a request head waited for, a pipelined request).
class Connection
{
public:
    explicit Connection(int fd);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    int fd() const { return m_fd; }

    enum class Read { Data, WouldBlock, Closed };
    // Reads what the socket has now into the buffer, without waiting.
    Read readAvailable();

    // Sends the end of the stream (the answers are all out); reading goes on.
    void finishSending();

    std::string_view unread() const { return std::string_view(m_input).substr(m_consumed); }
    void consume(size_t bytes);
    // A whole request head (up to its empty line) is among the unread bytes.
    bool hasCompleteHead() const;

    size_t requestsServed = 0;

private:
    int m_fd;
    std::string m_input;
    size_t m_consumed = 0;
};

} // namespace makerserver
