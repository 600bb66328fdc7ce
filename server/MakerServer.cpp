#include "server/MakerServer.h"

#include "server/Exchange.h"
#include "server/HttpDate.h"
#include "server/RequestLog.h"
#include "server/StorePages.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace makerserver {

namespace {

// Stalled answers and slow uploads each hold a worker; waiting for request heads holds none.
constexpr size_t kWorkers = 64;
// Bodies being read at one time, from one client address and in all; the other workers stay
// free for everything else.
constexpr size_t kBodiesPerClient = 8;
constexpr size_t kBodiesInAll = kWorkers / 2;
// Seconds a refused client is asked to wait.
constexpr const char *kRetryAfter = "5";

// The body slot of the request a worker is serving, given back when the request is over.
thread_local std::optional<BodySlots::Ticket> t_bodySlot;

// A request that announces a body: a length above zero, or a transfer coding.
bool announcesBody(const httplib::Request &request, uint64_t &length, bool &lengthKnown)
{
    lengthKnown = false;
    if (request.has_header("Transfer-Encoding"))
        return true;
    if (!request.has_header("Content-Length"))
        return false;
    const std::string text = request.get_header_value("Content-Length");
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
    lengthKnown = ec == std::errc() && end == text.data() + text.size();
    return !lengthKnown || length > 0;
}

bool isLoopback(const std::string &address)
{
    return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}

} // namespace

MakerServer::MakerServer(ServerOptions options)
    : m_options(std::move(options))
    , m_server(kWorkers, m_options.headerTimeout)
    , m_catalogue(m_options.contentDir, m_options.pushFile)
    , m_uploads(m_options.uploadsDir, m_options.uploadLimit)
    , m_bodySlots(kBodiesPerClient, kBodiesInAll)
{
    m_server.set_payload_max_length(m_options.uploadLimit);
    m_server.setRequestEndHandler([] { t_bodySlot.reset(); });
    m_server.set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &response) {
        return beforeRouting(request, response);
    });
    // The library answers a Range header it cannot parse with a bare 416 before any route runs.
    // A malformed Range is to be ignored, so such a request is routed here after all; every 416
    // of our own carries Content-Range.
    m_server.set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request &request, httplib::Response &response) {
            const bool refusedRange = response.status == 416 && !response.has_header("Content-Range")
                && response.body.empty() && request.has_header("Range");
            return refusedRange && answerDespiteRange(request, response) ? httplib::Server::HandlerResponse::Handled
                                                                         : httplib::Server::HandlerResponse::Unhandled;
        }));
    m_server.set_post_routing_handler([](const httplib::Request &, httplib::Response &response) {
        response.set_header("Date", httpDate(std::time(nullptr)));
        // The library gives every answer without a body "Content-Length: 0"; a 304 describes
        // the body it stands for, so it carries none.
        if (response.status == 304)
            response.headers.erase("Content-Length");
    });
    m_server.set_logger([](const httplib::Request &request, const httplib::Response &response) {
        RequestLog::write(request, response);
    });
    routes();
}

bool MakerServer::bind(std::string &error)
{
    m_port = m_options.port == 0 ? m_server.bind_to_any_port(m_options.host)
                                 : (m_server.bind_to_port(m_options.host, m_options.port) ? m_options.port : -1);
    if (m_port <= 0) {
        error = "cannot listen on " + m_options.host + ":" + std::to_string(m_options.port);
        return false;
    }
    m_server.widenBacklog();
    m_hosts = std::make_unique<HostNames>(m_options.hostNames, m_options.host, m_port);
    return true;
}

std::string MakerServer::listenUrl() const
{
    return m_hosts ? m_hosts->listenUrl() : std::string();
}

bool MakerServer::run()
{
    std::string error;
    const bool served = m_server.serve(error);
    if (!served)
        std::fprintf(stderr, "miravelt-server: %s\n", error.c_str());
    return served;
}

void MakerServer::stop()
{
    m_stopping = true;
    m_server.stop();
}

void MakerServer::routes()
{
    get("/", [this](Exchange &ex) { m_catalogue.answerIndex(ex); });
    get("/client/ios/json_data/mvt_ios\\.json", [this](Exchange &ex) { m_catalogue.answerCatalogue(ex); });
    get("/client/ios/push_msg/miravelt_push_msg\\.json", [this](Exchange &ex) { m_catalogue.answerPush(ex); });
    get("/themes/(.+)", [this](Exchange &ex) { m_catalogue.answerArchive(ex, ex.request.matches[1]); });
    get("/store/([^/]+)", [](Exchange &ex) { answerStorePage(ex, ex.request.matches[1]); });

    post("/upload_file\\.php", [this](Exchange &ex) { m_uploads.receive(ex); }, Body::Streamed);
    get("/v_show/(.*)", [this](Exchange &ex) { m_uploads.answerPage(ex, ex.request.matches[1]); });
    get("/videos/(.+)", [this](Exchange &ex) { m_uploads.answerVideo(ex, ex.request.matches[1]); });

    get("/2/short_url/shorten\\.json", [this](Exchange &ex) { m_shortLinks.answerShorten(ex); });
    post("/2/short_url/shorten\\.json", [this](Exchange &ex) { m_shortLinks.answerShorten(ex); }, Body::Read);
    get("/s/(.+)", [this](Exchange &ex) { m_shortLinks.answerRedirect(ex, ex.request.matches[1]); });

    getRaw("/_fault", [this](const httplib::Request &request, httplib::Response &response) {
        answerFaultControl(request, response);
    });
}

void MakerServer::get(const std::string &pattern, Route route)
{
    getRaw(pattern, [this, route](const httplib::Request &request, httplib::Response &response) {
        dispatch(request, response, nullptr, route);
    });
}

void MakerServer::getRaw(const std::string &pattern, httplib::Server::Handler handler)
{
    m_server.Get(pattern, handler);
    m_getRoutes.emplace_back(std::regex(pattern), std::move(handler));
}

void MakerServer::post(const std::string &pattern, Route route, Body body)
{
    // A streamed post reads its body itself; one without a body still comes to the plain handler,
    // which for a read body also has the URL-encoded form's fields in its params.
    if (body == Body::Streamed) {
        m_server.Post(pattern, [this, route](const httplib::Request &request, httplib::Response &response,
                                             const httplib::ContentReader &reader) {
            dispatch(request, response, &reader, route);
        });
    }
    m_server.Post(pattern, [this, route](const httplib::Request &request, httplib::Response &response) {
        dispatch(request, response, nullptr, route);
    });
}

httplib::Server::HandlerResponse MakerServer::beforeRouting(const httplib::Request &request, httplib::Response &response)
{
    RequestLog::begin();
    // cpp-httplib 0.11 cuts every routed answer to the parsed Range by itself (without 416, and
    // also under the norange fault). The file answers read the Range header themselves, so the
    // parsed ranges are dropped here; the request object itself is not const.
    const_cast<httplib::Request &>(request).ranges.clear();
    if (!m_hosts->serves(request.get_header_value("Host"))) {
        response.status = 400;
        response.set_content(kInvalidHostPage, "text/html");
        return httplib::Server::HandlerResponse::Handled;
    }
    return admitBody(request, response) ? httplib::Server::HandlerResponse::Unhandled
                                        : httplib::Server::HandlerResponse::Handled;
}

bool MakerServer::admitBody(const httplib::Request &request, httplib::Response &response)
{
    uint64_t length = 0;
    bool lengthKnown = false;
    if (!announcesBody(request, length, lengthKnown))
        return true;
    // Refused before a byte of the body is read; the connection then closes.
    const auto refuse = [&](int status, const std::string &text) {
        response.status = status;
        response.set_content(text, "text/plain");
        response.set_header("Connection", "close");
        if (status != 413)
            response.set_header("Retry-After", kRetryAfter);
        GatedServer::closeAfterAnswer();
        return false;
    };
    if (lengthKnown && length > m_options.uploadLimit)
        return refuse(413, "The body is larger than " + std::to_string(m_options.uploadLimit) + " bytes.\n");
    BodySlots::Refusal refusal{};
    std::optional<BodySlots::Ticket> ticket = m_bodySlots.take(request.remote_addr, refusal);
    if (!ticket) {
        return refusal == BodySlots::Refusal::ClientBusy
            ? refuse(429, "Too many uploads from your address at once; try again later.\n")
            : refuse(503, "The server is busy; try again later.\n");
    }
    t_bodySlot = std::move(ticket);
    return true;
}

bool MakerServer::answerDespiteRange(const httplib::Request &request, httplib::Response &response)
{
    // Only reads have routes that use Range; a post's body has not been read at this point.
    if (request.method != "GET" && request.method != "HEAD")
        return false;
    response.status = 200;
    if (beforeRouting(request, response) == httplib::Server::HandlerResponse::Handled)
        return true;
    auto &routed = const_cast<httplib::Request &>(request);
    for (const auto &[pattern, handler] : m_getRoutes) {
        if (std::regex_match(request.path, routed.matches, pattern)) {
            handler(request, response);
            return true;
        }
    }
    response.status = 404;
    return true;
}

void MakerServer::dispatch(const httplib::Request &request, httplib::Response &response,
                           const httplib::ContentReader *reader, const Route &route)
{
    const std::optional<Fault> fault = m_faults.take(request.path);
    Exchange exchange(request, response, fault, m_hosts->baseUrl(request), m_stopping, reader);
    if (fault && fault->mode == FaultMode::Status) {
        exchange.discardBody();
        const int code = fault->code;
        exchange.send(code, code == 204 || code == 304 ? "" : "fault: status " + std::to_string(code) + "\n", "text/plain");
        return;
    }
    route(exchange);
}

void MakerServer::answerFaultControl(const httplib::Request &request, httplib::Response &response)
{
    if (!isLoopback(request.remote_addr)) {
        response.status = 403;
        response.set_content("faults are switched from 127.0.0.1 only\n", "text/plain");
        return;
    }
    std::string error;
    const auto command = parseFaultCommand(request.params, error);
    if (!command) {
        response.status = 400;
        response.set_content(error + "\n", "text/plain");
        return;
    }
    m_faults.apply(*command);
    response.status = 200;
    response.set_content("ok", "text/plain");
}

} // namespace makerserver
