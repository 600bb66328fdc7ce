#pragma once

#include <cstddef>

namespace httplib {
struct Request;
struct Response;
}

namespace makerserver {

// One line per request on stderr: method, path, status, body bytes sent, milliseconds.
// cpp-httplib handles a request on one worker thread from routing to logging, so the request in
// progress is tracked per thread.
namespace RequestLog {
void begin();                   // the request's headers have been read
void countSent(size_t bytes);   // a streamed body sent these bytes
void write(const httplib::Request &request, const httplib::Response &response);
} // namespace RequestLog

} // namespace makerserver
