#pragma once

#include "server/Connection.h"

#include <httplib.h>

#include <chrono>

namespace makerserver {

// The library's view of one connection while a worker serves a request on it: reads take the
// bytes already buffered first, and every wait on the socket is bounded by its time-out.
class ConnectionStream final : public httplib::Stream
{
public:
    ConnectionStream(Connection &connection, std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char *ptr, size_t size) override;
    ssize_t write(const char *ptr, size_t size) override;
    void get_remote_ip_and_port(std::string &ip, int &port) const override;
    void get_local_ip_and_port(std::string &ip, int &port) const override;
    socket_t socket() const override;

private:
    Connection &m_connection;
    std::chrono::milliseconds m_readTimeout;
    std::chrono::milliseconds m_writeTimeout;
};

} // namespace makerserver
