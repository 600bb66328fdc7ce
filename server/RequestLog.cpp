/*
 * Measures a request and prints its line to stderr. begin() resets the calling thread's record,
 * countSent() adds streamed bytes to it, and write() reads and clears it, so for one request they
 * must run on the same thread and in that order.
 */
#include "server/RequestLog.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>

namespace makerserver::RequestLog {

namespace {

struct InProgress
{
    std::optional<std::chrono::steady_clock::time_point> start;
    size_t streamed = 0;
};
thread_local InProgress t_request;

std::mutex g_stderrMutex;

// The raw target without its query (which may carry keys), with control bytes made harmless.
std::string loggablePath(const httplib::Request &request)
{
    std::string path = request.target.substr(0, request.target.find('?'));
    if (path.empty())
        path = request.path;
    for (char &c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return path;
}

} // namespace

void begin()
{
    t_request = {std::chrono::steady_clock::now(), 0};
}

void countSent(size_t bytes)
{
    t_request.streamed += bytes;
}

void write(const httplib::Request &request, const httplib::Response &response)
{
    // Requests refused before routing (bad request line, bad Range) never called begin().
    long long ms = 0;
    if (t_request.start) {
        ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *t_request.start)
                 .count();
    }
    // A HEAD answer sends no body, so its size is not counted. Otherwise the sum covers a body
    // held in the response and one streamed through countSent().
    const size_t bytes = request.method == "HEAD" ? 0 : response.body.size() + t_request.streamed;
    const std::string method = request.method.empty() ? std::string("-") : request.method;
    {
        const std::lock_guard lock(g_stderrMutex);
        std::fprintf(stderr, "%s %s %d %zu bytes %lld ms\n", method.c_str(), loggablePath(request).c_str(),
                     response.status, bytes, ms);
        std::fflush(stderr);
    }
    // Cleared so that a later request on this thread that skips begin() does not inherit this
    // start time and byte count.
    t_request = {};
}

} // namespace makerserver::RequestLog
