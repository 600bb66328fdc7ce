#pragma once

#include "server/Catalogue.h"
#include "server/Faults.h"
#include "server/HostNames.h"
#include "server/ServerOptions.h"
#include "server/ShortLinks.h"
#include "server/Uploads.h"

#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>

namespace makerserver {

class Exchange;

// Routes every path to its part and puts the Host check, the faults and the request log around them.
class MakerServer
{
public:
    explicit MakerServer(ServerOptions options);

    // Binds the listening socket; false (with error) when it cannot.
    bool bind(std::string &error);
    int port() const { return m_port; }
    std::string listenUrl() const;
    FaultTable &faults() { return m_faults; }

    // Serves until stop(); false when listening failed.
    bool run();
    // From any thread: ends stalls and stops accepting.
    void stop();

private:
    using Route = std::function<void(Exchange &)>;
    enum class Body { Read, Streamed };

    void routes();
    void get(const std::string &pattern, Route route);
    void post(const std::string &pattern, Route route, Body body);
    void dispatch(const httplib::Request &request, httplib::Response &response, const httplib::ContentReader *reader,
                  const Route &route);
    void answerFaultControl(const httplib::Request &request, httplib::Response &response);

    ServerOptions m_options;
    httplib::Server m_server;
    int m_port = -1;
    std::unique_ptr<HostNames> m_hosts;
    Catalogue m_catalogue;
    Uploads m_uploads;
    ShortLinks m_shortLinks;
    FaultTable m_faults;
    std::atomic<bool> m_stopping{false};
};

} // namespace makerserver
