#include "server/GatedServer.h"

#include "server/ConnectionStream.h"

#include <fcntl.h>
#include <sys/socket.h>

namespace makerserver {

namespace {

// The library hands each accepted socket to its task queue; running the task at once, on the
// accepting thread, only moves the socket into the gate.
class AcceptedAtOnce final : public httplib::TaskQueue
{
public:
    void enqueue(std::function<void()> task) override { task(); }
    void shutdown() override {}
};

// How long a closing connection's further bytes are read and dropped.
constexpr std::chrono::seconds kDrainTime{2};

thread_local bool t_closeAfterAnswer = false;

std::chrono::milliseconds toDuration(time_t seconds, time_t microseconds)
{
    return std::chrono::milliseconds(seconds * 1000 + microseconds / 1000);
}

} // namespace

GatedServer::GatedServer(size_t workers, std::chrono::milliseconds headTimeout)
    : m_workerCount(workers)
    , m_gate(headTimeout, [this](std::shared_ptr<Connection> connection) {
        m_workers->enqueue([this, connection] { serveOneRequest(connection); });
    })
{
    new_task_queue = [] { return new AcceptedAtOnce; };
}

void GatedServer::widenBacklog()
{
    // The library listens with a backlog of 5; a burst of clients connecting at once would see
    // their connections wait for retries.
    ::listen(svr_sock_, SOMAXCONN);
}

bool GatedServer::serve(std::string &error)
{
    m_workers = std::make_unique<httplib::ThreadPool>(m_workerCount);
    if (!m_gate.start(error)) {
        m_workers->shutdown();
        return false;
    }
    const bool listened = listen_after_bind();
    // Waiting connections are closed; requests in progress finish first.
    m_gate.stop();
    m_workers->shutdown();
    if (!listened)
        error = "listening failed";
    return listened;
}

bool GatedServer::process_and_close_socket(socket_t sock)
{
    const int flags = ::fcntl(sock, F_GETFL, 0);
    ::fcntl(sock, F_SETFL, flags | O_NONBLOCK);
    m_gate.admitNew(std::make_shared<Connection>(sock));
    return true;
}

void GatedServer::closeAfterAnswer()
{
    t_closeAfterAnswer = true;
}

void GatedServer::serveOneRequest(const std::shared_ptr<Connection> &connection)
{
    ConnectionStream stream(*connection, toDuration(read_timeout_sec_, read_timeout_usec_),
                            toDuration(write_timeout_sec_, write_timeout_usec_));
    const bool last = ++connection->requestsServed >= keep_alive_max_count_ || !is_running();
    bool closedByClient = false;
    t_closeAfterAnswer = false;
    const bool served = process_request(stream, last, closedByClient, nullptr);
    if (m_requestEnd)
        m_requestEnd();
    if (t_closeAfterAnswer) {
        // The unread rest of the body is no request of its own. Closing at once would reset the
        // connection under bytes still arriving, and the client could lose the answer.
        t_closeAfterAnswer = false;
        connection->finishSending();
        m_gate.admitDraining(connection, kDrainTime);
        return;
    }
    if (served && !closedByClient && !last)
        m_gate.admitKept(connection, std::chrono::seconds(keep_alive_timeout_sec_));
    // Otherwise the connection closes as the last owner lets go of it.
}

} // namespace makerserver
