#pragma once

#include "server/Faults.h"

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace makerserver {

// Reads length bytes of a body at offset into buffer; false when it cannot.
using ChunkSource = std::function<bool(uint64_t offset, char *buffer, size_t length)>;

// One request and its answer as a route handler sees them. Bodies go out through send() or
// stream() so that a cut or stall fault can act on any of them.
class Exchange
{
public:
    Exchange(const httplib::Request &request, httplib::Response &response, std::optional<Fault> fault,
             std::string baseUrl, const std::atomic<bool> &stopping, const httplib::ContentReader *reader = nullptr);

    const httplib::Request &request;
    httplib::Response &response;
    const std::string baseUrl;                    // "http://host:port" as this client reaches us
    const httplib::ContentReader *const reader;   // for posts read as a stream

    // False under the norange fault: Range and conditional headers are to be ignored.
    bool honoursRange() const;

    // Reads and drops a streamed post's body so that the client gets to read our answer.
    void discardBody() const;

    void send(int status, std::string body, const std::string &contentType);
    // For an answer given without reading the whole body: the connection closes after it.
    void closeAfterAnswer();
    // The status must be set before; the source is read as the client takes the body.
    void stream(uint64_t length, const std::string &contentType, ChunkSource source);

private:
    std::optional<Fault> m_fault;
    const std::atomic<bool> &m_stopping;
};

} // namespace makerserver
