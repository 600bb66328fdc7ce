#pragma once

#include "server/BodySlots.h"
#include "server/Catalogue.h"
#include "server/Faults.h"
#include "server/GatedServer.h"
#include "server/HostNames.h"
#include "server/ServerOptions.h"
#include "server/ShortLinks.h"
#include "server/Uploads.h"

#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <regex>
#include <vector>

namespace makerserver {

class Exchange;

// Routes every path to its part and puts the Host check, the faults, the common headers and the
// request log around them.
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
    void getRaw(const std::string &pattern, httplib::Server::Handler handler);
    void post(const std::string &pattern, Route route, Body body);
    void dispatch(const httplib::Request &request, httplib::Response &response, const httplib::ContentReader *reader,
                  const Route &route);
    httplib::Server::HandlerResponse beforeRouting(const httplib::Request &request, httplib::Response &response);
    bool admitBody(const httplib::Request &request, httplib::Response &response);
    bool answerDespiteRange(const httplib::Request &request, httplib::Response &response);
    void answerFaultControl(const httplib::Request &request, httplib::Response &response);

    ServerOptions m_options;
    GatedServer m_server;
    int m_port = -1;
    std::unique_ptr<HostNames> m_hosts;
    Catalogue m_catalogue;
    Uploads m_uploads;
    ShortLinks m_shortLinks;
    FaultTable m_faults;
    BodySlots m_bodySlots;
    std::atomic<bool> m_stopping{false};
    // The GET routes once more, for requests the library refuses before its own routing.
    std::vector<std::pair<std::regex, httplib::Server::Handler>> m_getRoutes;
};

} // namespace makerserver
