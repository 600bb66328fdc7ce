#pragma once

#include <pulse/context.h>
#include <pulse/mainloop-api.h>
#include <pulse/stream.h>

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

struct PaContextReleaser
{
    void operator()(pa_context *context) const
    {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
using PaContextPtr = std::unique_ptr<pa_context, PaContextReleaser>;

struct PaStreamReleaser
{
    void operator()(pa_stream *stream) const
    {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
};
using PaStreamPtr = std::unique_ptr<pa_stream, PaStreamReleaser>;

// The one playback stream to the sound server, on the engine's own main loop. It connects
// without starting a server, and when the server is missing or goes away it tries again
// every second; the engine plays silently meanwhile. Every call is asynchronous: nothing
// here waits for the server. Used on the engine thread only.
class PulseOutput
{
public:
    // Fills `frames` frames of interleaved 16-bit stereo at 44.1 kHz.
    using Fill = std::function<void(std::int16_t *out, std::int64_t frames)>;

    PulseOutput(pa_mainloop_api *api, Fill fill);
    ~PulseOutput();

    // Called on every turn of the loop: starts a connection when one is due, and drops a
    // connection that failed or hangs.
    void service();
    bool isStreaming() const { return m_streaming; }

private:
    static void contextChanged(pa_context *context, void *self);
    static void streamChanged(pa_stream *stream, void *self);
    static void streamWants(pa_stream *stream, size_t bytes, void *self);

    void connect();
    void openStream();
    void write(size_t bytes);
    // Lets go of the connection outside libpulse's callbacks and schedules the next try.
    void drop(const QString &reason);

    pa_mainloop_api *m_api;
    Fill m_fill;
    PaContextPtr m_context;
    PaStreamPtr m_stream;
    bool m_streaming = false;
    bool m_broken = false;
    QString m_brokenReason;
    // The one log line each way: silent until something goes wrong, then one line when it
    // is back.
    bool m_reportedMissing = false;
    std::chrono::steady_clock::time_point m_nextAttempt{};
    std::chrono::steady_clock::time_point m_attemptStarted{};
};

} // namespace platform
