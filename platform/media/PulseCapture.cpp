/*
 * One thread runs a libpulse main loop and owns every recording on it; other threads only queue
 * start and stop commands and wake the loop. A recording moves along by callbacks: context ready,
 * default source named, source checked, stream opened, then sound read and delivered to its
 * session. Failures only mark the recording as over, and service() destroys it between turns of
 * the loop, because libpulse objects should not be torn down inside their own callbacks.
 */
#include "platform/media/PulseCapture.h"

#include "platform/foundation/Log.h"
#include "platform/media/PulseOutput.h"
#include "platform/media/SoundFile.h"

#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include <pthread.h>

#include <chrono>

namespace platform {

namespace {
using Clock = std::chrono::steady_clock;
// A server that accepts the connection but never gets the recording going counts as missing.
constexpr auto kStartTimeout = std::chrono::seconds(3);
// An input that hands over nothing for this long has failed (a null sink's monitor takes a
// second or two to start; a real microphone starts at once).
constexpr auto kSilenceTimeout = std::chrono::seconds(5);
// Small pieces: what is still on its way when the recording stops is lost. A large buffer
// on the server's side: a recording thread held up loses nothing.
constexpr pa_usec_t kFragmentUs = 20 * 1000;
constexpr pa_usec_t kServerBufferUs = 4 * 1000 * 1000;
// The longest one turn of the loop sleeps, so the time-outs are looked at about ten times a second
// even when no event arrives.
constexpr int kTurnMs = 100;
// A frame is one sample for each channel: with two channels, 2 x 2 = 4 bytes.
constexpr int kBytesPerFrame = kEngineChannels * int(sizeof(std::int16_t));

// The engine's own rate and channel count are asked for, and the server converts from whatever the
// device delivers.
pa_sample_spec recordingSpec()
{
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = kEngineSampleRate;
    spec.channels = kEngineChannels;
    return spec;
}

QString errorText(pa_context *context) { return QString::fromUtf8(pa_strerror(pa_context_errno(context))); }

// Giving up the reference does not cancel the request; its callback still comes. A null operation
// means that the request was not made, so no answer follows and the start time-out ends the
// recording.
void forget(pa_operation *operation)
{
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

void PulseCapture::MainloopFree::operator()(pa_mainloop *loop) const { pa_mainloop_free(loop); }

// Callbacks get this object as a bare pointer, so its address must not change while the context or
// stream lives. The map therefore holds it by unique_ptr.
struct PulseCapture::Recording
{
    std::uint64_t id = 0;
    std::shared_ptr<AudioInputSession> session;
    // The stream goes before its context.
    PaContextPtr context;
    PaStreamPtr stream;
    Clock::time_point started;
    Clock::time_point lastHeard;
    // Set once the stream is ready. It decides which of the two time-outs applies and whether a
    // failure means a lost input or one that never started.
    bool streaming = false;
    bool gotSource = false;
    bool over = false; // failed: let go of on the next turn, outside libpulse's callbacks
    QByteArray partial; // bytes of a frame cut between two pieces

    ~Recording()
    {
        // PaStreamReleaser clears the state and write callbacks but not the read callback, which
        // would otherwise keep a pointer to this object.
        if (stream)
            pa_stream_set_read_callback(stream.get(), nullptr, nullptr);
        stream.reset();
        context.reset();
    }

    // Only the first reason reaches the session. One fault often shows up twice, for instance as a
    // lost context and a failed stream, and the later report is dropped here.
    void fail(RecordingFailure reason, const QString &why)
    {
        if (over)
            return;
        over = true;
        session->fail(reason, why);
    }

    static void contextChanged(pa_context *context, void *self)
    {
        auto *recording = static_cast<Recording *>(self);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            // First step of the chain; each answer makes the next request.
            forget(pa_context_get_server_info(context, &Recording::serverAnswered, self));
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            if (recording->streaming)
                recording->fail(RecordingFailure::InputLost, QStringLiteral("sound server lost (%1)").arg(errorText(context)));
            else
                recording->fail(RecordingFailure::NoSoundServer, QStringLiteral("no sound server (%1)").arg(errorText(context)));
            break;
        default:
            break;
        }
    }

    static void serverAnswered(pa_context *context, const pa_server_info *info, void *self)
    {
        auto *recording = static_cast<Recording *>(self);
        if (!info || !info->default_source_name || !*info->default_source_name) {
            recording->fail(RecordingFailure::NoMicrophone, QStringLiteral("the sound server has no input"));
            return;
        }
        forget(pa_context_get_source_info_by_name(context, info->default_source_name, &Recording::sourceAnswered, self));
    }

    // libpulse calls this once for the source found and once more with `last` set and no info.
    // `last` is also set, to a negative value, when the lookup fails, so gotSource tells a normal
    // end from a missing source.
    static void sourceAnswered(pa_context *, const pa_source_info *info, int last, void *self)
    {
        auto *recording = static_cast<Recording *>(self);
        if (last) {
            if (!recording->gotSource)
                recording->fail(RecordingFailure::NoMicrophone, QStringLiteral("the default input is not there"));
            return;
        }
        recording->gotSource = true;
        // A monitor source names the sink it listens to; a real input has PA_INVALID_INDEX here.
        if (info->monitor_of_sink != PA_INVALID_INDEX) {
            recording->fail(RecordingFailure::NoMicrophone,
                            QStringLiteral("the default input %1 only hears the loudspeakers").arg(QString::fromUtf8(info->name)));
            return;
        }
        recording->openStream(info->name);
    }

    void openStream(const char *source)
    {
        const pa_sample_spec spec = recordingSpec();
        stream.reset(pa_stream_new(context.get(), "Miravelt recording", &spec, nullptr));
        if (!stream) {
            fail(RecordingFailure::NoMicrophone, QStringLiteral("cannot make a stream (%1)").arg(errorText(context.get())));
            return;
        }
        // Both callbacks are in place before the stream connects, so that no change of state is
        // missed.
        pa_stream_set_state_callback(stream.get(), &Recording::streamChanged, this);
        pa_stream_set_read_callback(stream.get(), &Recording::readable, this);
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(pa_usec_to_bytes(kServerBufferUs, &spec));
        // These three matter for playback only; -1 leaves them to the server.
        attr.tlength = uint32_t(-1);
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(pa_usec_to_bytes(kFragmentUs, &spec));
        // A negative result is an immediate refusal. Later failures arrive through
        // streamChanged().
        if (pa_stream_connect_record(stream.get(), source, &attr, PA_STREAM_ADJUST_LATENCY) < 0)
            fail(RecordingFailure::NoMicrophone, QStringLiteral("cannot record from %1 (%2)")
                                                     .arg(QString::fromUtf8(source), errorText(context.get())));
    }

    static void streamChanged(pa_stream *stream, void *self)
    {
        auto *recording = static_cast<Recording *>(self);
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            recording->streaming = true;
            // The silence time-out counts from here, so an input that starts but never delivers is
            // caught too.
            recording->lastHeard = Clock::now();
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED: {
            const QString why = errorText(pa_stream_get_context(stream));
            if (recording->streaming)
                recording->fail(RecordingFailure::InputLost, QStringLiteral("the input went away (%1)").arg(why));
            else
                recording->fail(RecordingFailure::NoMicrophone, QStringLiteral("cannot record (%1)").arg(why));
            break;
        }
        default:
            break;
        }
    }

    // Reads all that the server has ready and delivers it as whole frames. With 4-byte frames, 10
    // bytes give 8 to the session, and the other 2 wait in `partial` to go in front of the next
    // piece.
    static void readable(pa_stream *stream, size_t, void *self)
    {
        auto *recording = static_cast<Recording *>(self);
        QByteArray pcm = std::move(recording->partial);
        recording->partial.clear();
        for (;;) {
            const void *data = nullptr;
            size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0) {
                recording->fail(RecordingFailure::InputLost,
                                QStringLiteral("cannot read (%1)").arg(errorText(pa_stream_get_context(stream))));
                return;
            }
            // Zero bytes means that the buffer is empty, and then there is nothing to drop. A hole
            // has a null pointer but a byte count, and must be dropped like data.
            if (bytes == 0)
                break;
            if (data)
                pcm.append(static_cast<const char *>(data), qsizetype(bytes));
            else // a hole in the stream: its time in silence
                pcm.append(QByteArray(qsizetype(bytes), '\0'));
            pa_stream_drop(stream);
        }
        const qsizetype whole = pcm.size() - pcm.size() % kBytesPerFrame;
        recording->partial = pcm.mid(whole);
        pcm.truncate(whole);
        if (pcm.isEmpty())
            return;
        // Silence filled in for a hole counts as heard too; less than one frame does not.
        recording->lastHeard = Clock::now();
        recording->session->deliver(std::move(pcm));
    }
};

PulseCapture &PulseCapture::shared()
{
    static PulseCapture capture;
    return capture;
}

// m_thread is the last member declared, so run() starts with all the others ready.
PulseCapture::PulseCapture() : m_loop(pa_mainloop_new()), m_thread([this] { run(); }) {}

PulseCapture::~PulseCapture()
{
    // The flag goes up before the wake-up, so the loop sees it as soon as its poll returns.
    m_stopping.store(true);
    pa_mainloop_wakeup(m_loop.get());
    if (m_thread.joinable())
        m_thread.join();
}

// Returns before anything is connected; failures reach the caller through the session.
std::uint64_t PulseCapture::start(std::shared_ptr<AudioInputSession> session)
{
    const std::uint64_t id = m_nextId++;
    send({true, id, std::move(session)});
    return id;
}

// An id that has already failed and gone is simply not found, so stopping it does nothing.
void PulseCapture::stop(std::uint64_t recording) { send({false, recording, nullptr}); }

void PulseCapture::send(Command command)
{
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(std::move(command));
    }
    pa_mainloop_wakeup(m_loop.get());
}

void PulseCapture::takeCommands()
{
    std::vector<Command> commands;
    {
        std::lock_guard lock(m_mutex);
        // Swapping the list out keeps the lock short: callers of start() and stop() do not wait
        // while contexts are made. The commands keep their order, so a start is handled before its
        // stop.
        commands.swap(m_commands);
    }
    for (Command &command : commands) {
        if (!command.start) {
            m_recordings.erase(command.id);
            continue;
        }
        auto recording = std::make_unique<Recording>();
        recording->id = command.id;
        recording->session = std::move(command.session);
        recording->started = Clock::now();
        recording->context.reset(pa_context_new(pa_mainloop_get_api(m_loop.get()), "Miravelt"));
        if (!recording->context) {
            recording->fail(RecordingFailure::NoSoundServer, QStringLiteral("cannot make a context"));
        } else {
            pa_context_set_state_callback(recording->context.get(), &Recording::contextChanged, recording.get());
            // NOAUTOSPAWN keeps libpulse from launching a server of its own. If the state callback
            // has already reported the failure, the second report is ignored.
            if (pa_context_connect(recording->context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
                recording->fail(RecordingFailure::NoSoundServer,
                                QStringLiteral("no sound server (%1)").arg(errorText(recording->context.get())));
        }
        // A recording that failed above is stored as well; service() removes it this turn.
        m_recordings[command.id] = std::move(recording);
    }
}

void PulseCapture::service()
{
    const auto now = Clock::now();
    for (auto it = m_recordings.begin(); it != m_recordings.end();) {
        Recording &recording = *it->second;
        // This limit covers the whole way from the command to a ready stream, including requests
        // that are never answered.
        if (!recording.over && !recording.streaming && now - recording.started > kStartTimeout)
            recording.fail(RecordingFailure::NoSoundServer, QStringLiteral("the sound server does not answer"));
        if (!recording.over && recording.streaming && now - recording.lastHeard > kSilenceTimeout)
            recording.fail(RecordingFailure::InputLost, QStringLiteral("the input hands over nothing"));
        if (recording.over)
            it = m_recordings.erase(it);
        else
            ++it;
    }
}

void PulseCapture::run()
{
    pthread_setname_np(pthread_self(), "audio capture");
    m_running.store(true, std::memory_order_release);
    while (!m_stopping.load()) {
        takeCommands();
        // After a turn that was held up, what came meanwhile is read before the time-outs are
        // looked at.
        if (pa_mainloop_prepare(m_loop.get(), kTurnMs * 1000) < 0 || pa_mainloop_poll(m_loop.get()) < 0
            || pa_mainloop_dispatch(m_loop.get()) < 0)
            break;
        service();
    }
    // Contexts and streams use the loop's API, so they are let go here, on their own thread and
    // before the loop is freed.
    m_recordings.clear();
}

} // namespace platform
