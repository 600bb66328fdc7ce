#pragma once

#include "server/HeadGate.h"

#include <httplib.h>

#include <chrono>
#include <memory>

namespace makerserver {

// The library's server with its connection handling replaced: accepted sockets wait in a head
// gate, and a worker takes a connection only to serve one request whose head has arrived whole,
// then gives it back to the gate to wait for the next.
class GatedServer : public httplib::Server
{
public:
    GatedServer(size_t workers, std::chrono::milliseconds headTimeout);

    // After binding: lets many connections wait to be accepted.
    void widenBacklog();
    // listen_after_bind() with the gate and the workers running around it.
    bool serve(std::string &error);

private:
    bool process_and_close_socket(socket_t sock) override;
    void serveOneRequest(const std::shared_ptr<Connection> &connection);

    const size_t m_workerCount;
    std::unique_ptr<httplib::ThreadPool> m_workers;
    HeadGate m_gate;
};

} // namespace makerserver
