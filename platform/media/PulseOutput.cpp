/*
 * Plays the engine's sound through a PulseAudio server and keeps trying to reach one when there is
 * none. service() has to be called repeatedly: it starts connections, times them out and tears
 * down broken ones. From there the library's callbacks lead on: a ready context opens the stream,
 * and the stream's requests make write() pull samples from m_fill. Callbacks only mark a failure
 * in m_broken, and the next service() call does the cleanup, so the context and stream are not
 * released from inside their own callbacks.
 */
#include "platform/media/PulseOutput.h"

#include "platform/foundation/Log.h"
#include "platform/media/SoundFile.h"

#include <pulse/error.h>

namespace platform {

namespace {
using Clock = std::chrono::steady_clock;
// Counted from the moment a connection is dropped, not from the start of the failed attempt.
constexpr auto kRetryInterval = std::chrono::seconds(1);
// A server that accepts the socket but never answers (stopped) counts as missing.
constexpr auto kConnectTimeout = std::chrono::seconds(3);
// Short enough that a tap is heard at once, long enough for a busy machine.
constexpr pa_usec_t kTargetLatencyUs = 80 * 1000;
// The server asks for at least this much at a time, a quarter of the target latency, which limits
// how often write() wakes.
constexpr pa_usec_t kRequestUs = 20 * 1000;
constexpr int kBytesPerFrame = kEngineChannels * int(sizeof(std::int16_t));

pa_sample_spec engineSpec()
{
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = kEngineSampleRate;
    spec.channels = kEngineChannels;
    return spec;
}
} // namespace

// Nothing is opened here; the first service() call that finds the retry time reached connects. The
// api pointer is used again at each reconnect, so the main loop must outlive this object.
PulseOutput::PulseOutput(pa_mainloop_api *api, Fill fill) : m_api(api), m_fill(std::move(fill)) {}

PulseOutput::~PulseOutput()
{
    // The stream belongs to the context, so it is released first, here and in drop().
    m_stream.reset();
    m_context.reset();
}

void PulseOutput::service()
{
    if (m_broken) {
        drop(m_brokenReason);
        return;
    }
    const auto now = Clock::now();
    if (!m_context) {
        if (now >= m_nextAttempt)
            connect();
        return;
    }
    // The limit covers the whole way from connect() to a ready stream, so a server that accepts
    // the context but never readies the stream is dropped too.
    if (!m_streaming && now - m_attemptStarted > kConnectTimeout)
        drop(QStringLiteral("no answer"));
}

void PulseOutput::connect()
{
    m_attemptStarted = Clock::now();
    m_context.reset(pa_context_new(m_api, "Miravelt"));
    if (!m_context) {
        drop(QStringLiteral("cannot make a context"));
        return;
    }
    pa_context_set_state_callback(m_context.get(), &PulseOutput::contextChanged, this);
    // Without autospawn a missing server stays missing instead of being launched by the library.
    // The error text is built before drop() releases the context it is read from.
    if (pa_context_connect(m_context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        drop(QString::fromUtf8(pa_strerror(pa_context_errno(m_context.get()))));
}

void PulseOutput::contextChanged(pa_context *context, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        output->openStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        output->m_broken = true;
        output->m_brokenReason = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
        break;
    default:
        break;
    }
}

// Runs inside the context's state callback, which is why failures here set m_broken instead of
// calling drop().
void PulseOutput::openStream()
{
    const pa_sample_spec spec = engineSpec();
    m_stream.reset(pa_stream_new(m_context.get(), "Miravelt sounds", &spec, nullptr));
    if (!m_stream) {
        m_broken = true;
        m_brokenReason = QString::fromUtf8(pa_strerror(pa_context_errno(m_context.get())));
        return;
    }
    pa_stream_set_state_callback(m_stream.get(), &PulseOutput::streamChanged, this);
    pa_stream_set_write_callback(m_stream.get(), &PulseOutput::streamWants, this);
    pa_buffer_attr attr{};
    // The value -1 leaves a limit to the server; only the target length and the request size are
    // chosen here.
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(kTargetLatencyUs, &spec));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(pa_usec_to_bytes(kRequestUs, &spec));
    attr.fragsize = uint32_t(-1);
    // Latency adjustment makes the target cover the device's buffer as well, not just the stream's
    // own.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_playback(m_stream.get(), nullptr, &attr, flags, nullptr, nullptr) < 0) {
        m_broken = true;
        m_brokenReason = QString::fromUtf8(pa_strerror(pa_context_errno(m_context.get())));
    }
}

void PulseOutput::streamChanged(pa_stream *stream, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        output->m_streaming = true;
        if (output->m_reportedMissing) {
            devLog(QStringLiteral("audio output: sound server is back"));
            output->m_reportedMissing = false;
        }
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        output->m_broken = true;
        output->m_brokenReason = QString::fromUtf8(pa_strerror(pa_context_errno(pa_stream_get_context(stream))));
        break;
    default:
        break;
    }
}

void PulseOutput::streamWants(pa_stream *, size_t bytes, void *self)
{
    static_cast<PulseOutput *>(self)->write(bytes);
}

// The server may grant less room than asked for, so the loop goes on until less than one frame is
// left.
void PulseOutput::write(size_t bytes)
{
    while (bytes >= size_t(kBytesPerFrame)) {
        void *data = nullptr;
        size_t granted = bytes;
        if (pa_stream_begin_write(m_stream.get(), &data, &granted) < 0 || !data || granted < size_t(kBytesPerFrame))
            return;
        // m_fill counts in frames, so a partial frame at the end of the granted room is left
        // unused.
        granted -= granted % kBytesPerFrame;
        m_fill(static_cast<std::int16_t *>(data), std::int64_t(granted / kBytesPerFrame));
        if (pa_stream_write(m_stream.get(), data, granted, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        // A grant may also exceed the request: with 4000 bytes wanted and 4096 written, the
        // minimum brings the unsigned count to 0 instead of wrapping it.
        bytes -= std::min(bytes, granted);
    }
}

void PulseOutput::drop(const QString &reason)
{
    // Read before the reset below, since it decides whether the log says that a server was lost or
    // that none was found.
    const bool wasStreaming = m_streaming;
    m_stream.reset();
    m_context.reset();
    m_streaming = false;
    m_broken = false;
    m_nextAttempt = Clock::now() + kRetryInterval;
    // One warning per outage: retries stay quiet until a stream becomes ready and streamChanged()
    // clears the flag.
    if (!m_reportedMissing) {
        devLogWarning(wasStreaming ? QStringLiteral("audio output: sound server lost (%1); sounds play silently").arg(reason)
                            : QStringLiteral("audio output: no sound server (%1); sounds play silently").arg(reason));
        m_reportedMissing = true;
    }
}

} // namespace platform
