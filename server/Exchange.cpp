/*
 * Turns a handler's answer into a plain response or into a content provider that can cut or stall
 * the body on its way. send goes through stream only when such a fault is set and the body is not
 * empty. The library calls the provider repeatedly, after the handler has returned, so all it
 * needs sits in a shared state rather than in the Exchange.
 */
#include "server/Exchange.h"

#include "server/GatedServer.h"
#include "server/RequestLog.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace makerserver {

namespace {

constexpr size_t kChunkSize = 64 * 1024;

// What a streamed body does on its way out; shared by the provider's calls for one answer.
struct StreamState
{
    ChunkSource source;
    std::vector<char> buffer = std::vector<char>(kChunkSize);
    std::optional<uint64_t> cutAfter;
    std::optional<uint64_t> stallAt;
    std::chrono::milliseconds stall{0};
    // Without this flag every call past stallAt would pause again.
    bool stalled = false;
};

void pause(std::chrono::milliseconds duration, const std::atomic<bool> &stopping)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    // Sleeps in 20 ms slices so that a stopping server need not wait out a long stall.
    while (!stopping && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace

Exchange::Exchange(const httplib::Request &request, httplib::Response &response, std::optional<Fault> fault,
                   std::string baseUrl, const std::atomic<bool> &stopping, const httplib::ContentReader *reader)
    : request(request)
    , response(response)
    , baseUrl(std::move(baseUrl))
    , reader(reader)
    , m_fault(std::move(fault))
    , m_stopping(stopping)
{
}

bool Exchange::honoursRange() const
{
    return !m_fault || m_fault->mode != FaultMode::NoRange;
}

void Exchange::discardBody() const
{
    if (!reader)
        return;
    // The library reads a multipart body only through the form with two callbacks; returning true
    // keeps it reading to the end.
    if (request.is_multipart_form_data())
        (*reader)([](const httplib::MultipartFormData &) { return true; }, [](const char *, size_t) { return true; });
    else
        (*reader)([](const char *, size_t) { return true; });
}

void Exchange::send(int status, std::string body, const std::string &contentType)
{
    response.status = status;
    const bool faulty = m_fault && (m_fault->mode == FaultMode::Cut || m_fault->mode == FaultMode::Stall);
    if (!faulty || body.empty()) {
        response.set_content(body, contentType);
        return;
    }
    // The provider runs after this call is over, so the lambda shares ownership of the text;
    // copies of the lambda then do not copy the body.
    auto text = std::make_shared<const std::string>(std::move(body));
    stream(text->size(), contentType, [text](uint64_t offset, char *buffer, size_t length) {
        std::copy_n(text->data() + offset, length, buffer);
        return true;
    });
}

void Exchange::closeAfterAnswer()
{
    // The header tells the client; the call below marks the connection, so that the server drains
    // it instead of parsing the rest of the body as a request.
    response.set_header("Connection", "close");
    GatedServer::closeAfterAnswer();
}

void Exchange::stream(uint64_t length, const std::string &contentType, ChunkSource source)
{
    if (length == 0) {
        // cpp-httplib takes a provider of length 0 for one without a length; an empty body says it.
        response.set_content(std::string(), contentType);
        return;
    }
    auto state = std::make_shared<StreamState>();
    state->source = std::move(source);
    if (m_fault && m_fault->mode == FaultMode::Cut) {
        state->cutAfter = m_fault->after;
    } else if (m_fault && m_fault->mode == FaultMode::Stall) {
        // Without a given position the stall comes halfway: a body of 1000 bytes stops at 500.
        state->stallAt = m_fault->after.value_or(length / 2);
        state->stall = m_fault->stall;
    }
    // Captured by address because the Exchange may be gone when the provider runs; the flag itself
    // must outlive the answer.
    const std::atomic<bool> *stopping = &m_stopping;
    response.set_content_provider(
        length, contentType, [state, stopping](size_t offset, size_t wanted, httplib::DataSink &sink) {
            size_t n = std::min(wanted, state->buffer.size());
            if (state->cutAfter) {
                if (offset >= *state->cutAfter)
                    return false;   // the library closes the connection mid-body
                // With a cut after 100000 bytes of a longer body, the calls send 65536, then
                // 34464, and the third, at offset 100000, fails.
                n = std::min<uint64_t>(n, *state->cutAfter - offset);
            }
            if (state->stallAt && !state->stalled) {
                if (offset >= *state->stallAt) {
                    pause(state->stall, *stopping);
                    state->stalled = true;
                } else {
                    // Ends this piece exactly at the stall point, so the bytes before it go out
                    // before the pause.
                    n = std::min<uint64_t>(n, *state->stallAt - offset);
                }
            }
            if (!state->source(offset, state->buffer.data(), n) || !sink.write(state->buffer.data(), n))
                return false;
            RequestLog::countSent(n);
            return true;
        });
}

} // namespace makerserver
