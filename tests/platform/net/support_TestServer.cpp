/*
 * Runs a scripted HTTP server on its own thread and keeps a copy of each request it answers. A
 * pre-routing hook saves the original content type and disguises multipart bodies, and the logger
 * later turns the request into a record under a mutex. Tests register routes, start the server,
 * send requests, wait for the records and then read them. Two helpers build gzip data for the
 * answers.
 */
#include "support_TestServer.h"

#include <zlib.h>

#include <algorithm>

namespace {
const char kOriginalType[] = "X-Test-Original-Content-Type";
}

TestServer::TestServer()
{
    // cpp-httplib always parses multipart bodies; renaming the type before routing keeps the
    // raw bytes in the request body instead.
    m_server.set_pre_routing_handler([](const httplib::Request &request, httplib::Response &) {
        auto &editable = const_cast<httplib::Request &>(request);
        const std::string type = request.get_header_value("Content-Type");
        // Saved before the rename below, because the logger takes the recorded contentType from
        // here. In a multipart record the Content-Type header itself holds the replacement.
        editable.headers.emplace(kOriginalType, type);
        // rfind with position 0 is a prefix test: it matches only at the very start.
        if (type.rfind("multipart/", 0) == 0) {
            editable.headers.erase("Content-Type");
            editable.headers.emplace("Content-Type", "application/x-test-raw");
        }
        // Unhandled passes the request on to the registered routes.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    m_server.set_logger([this](const httplib::Request &request, const httplib::Response &) {
        RecordedRequest recorded;
        recorded.method = request.method;
        recorded.path = request.path;
        recorded.contentType = request.get_header_value(kOriginalType);
        recorded.body = request.body;
        recorded.headers = request.headers;
        // The record is filled before the lock is taken, so readers are held up only for the move.
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(recorded));
    });
}

TestServer::~TestServer()
{
    stop();
}

bool TestServer::start()
{
    m_port = m_server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        return false;
    // The socket already listens; connections wait in its backlog until the loop runs.
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // stop() only reaches a loop that runs; wait for it (bounded) so an early stop cannot hang.
    for (int i = 0; i < 2000 && !m_server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_server.is_running();
}

void TestServer::stop()
{
    // Makes a second stop, or a stop without a start, do nothing; the destructor relies on this
    // after a test has stopped the server itself.
    if (m_thread.joinable()) {
        m_server.stop();
        m_thread.join();
    }
}

QString TestServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

bool TestServer::waitForRequests(size_t count)
{
    for (int i = 0; i < 2000; ++i) {
        {
            // The lock ends before the sleep, otherwise the logger could hardly add the awaited
            // record.
            std::lock_guard lock(m_mutex);
            if (m_requests.size() >= count)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::vector<RecordedRequest> TestServer::requests()
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int TestServer::countOf(const std::string &path)
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const RecordedRequest &request : m_requests)
        count += request.path == path;
    return count;
}

std::string gzipped(const std::string &data)
{
    z_stream stream{};
    // Adding 16 to the window bits selects the gzip wrapper instead of the zlib one.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // One call is enough because the output was sized by deflateBound(); the unused tail is cut
    // off next.
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string gzippedZeros(size_t size)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    const std::string zeros(1024 * 1024, '\0');
    std::string out;
    char buffer[64 * 1024];
    size_t left = size;
    int flush = Z_NO_FLUSH;
    do {
        const size_t piece = std::min(left, zeros.size());
        left -= piece;
        // The last piece finishes the stream: 2.5 MiB goes in as 1, 1 and 0.5 MiB, the third with
        // Z_FINISH. Size 0 finishes at once with an empty piece.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.data()));
        stream.avail_in = uInt(piece);
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}
