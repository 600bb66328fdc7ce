#pragma once

#include "server/HeadGate.h"

#include <httplib.h>

#include <chrono>
#include <functional>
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

    // From a handler, on its worker: the connection closes once this answer is out, with what
    // the client still sends read and dropped for a while, so that it gets to read the answer.
    // For answers given without reading the request's body.
    static void closeAfterAnswer();
    // Runs on the worker once each request is over, whatever became of it.
    void setRequestEndHandler(std::function<void()> handler) { m_requestEnd = std::move(handler); }

private:
    bool process_and_close_socket(socket_t sock) override;
    void serveOneRequest(const std::shared_ptr<Connection> &connection);

    const size_t m_workerCount;
    std::unique_ptr<httplib::ThreadPool> m_workers;
    HeadGate m_gate;
    std::function<void()> m_requestEnd;
};

} // namespace makerserver
