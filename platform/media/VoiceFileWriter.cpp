/*
 * Writes incoming 16-bit PCM to a CAF file on one serial queue and keeps level sums beside it.
 * Opening, taking chunks, padding, closing and deleting are closures posted to that queue, so they
 * run in the order they were requested. Each closure shares ownership of the state, which can
 * therefore outlive the writer object until its last step has run. The frame counter, metering
 * switch and level sums bypass the queue and rely on atomics and a mutex. Open has to be requested
 * before audio arrives, because chunks taken without an open file are dropped.
 */
#include "platform/media/VoiceFileWriter.h"

#include "platform/foundation/SerialQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform {

namespace {
SerialQueue &voiceFileQueue()
{
    // One queue serves every writer, so a slow disk write for one recording delays the steps of
    // the others.
    static SerialQueue queue(QStringLiteral("voiceFileQueue"));
    return queue;
}
} // namespace

// Touched on the writer's thread only, but for the counters and the meter.
struct VoiceFileWriter::State
{
    QString path;
    int channels = kEngineChannels;
    Failed failed;
    SndFilePtr file;
    bool failedOnce = false;
    std::shared_ptr<AudioInputSession> session;

    std::atomic<std::int64_t> framesWritten{0};
    std::atomic<bool> metering{false};
    std::mutex meterMutex;
    MeterSums meter;

    // Closing the file first turns every later write into a no-op; the callback then hears of the
    // first failure only, on the queue's thread.
    void fail(const QString &why)
    {
        file.reset();
        if (std::exchange(failedOnce, true))
            return;
        failed(RecordingFailure::CannotWrite, why);
    }

    void open()
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        SF_INFO info{};
        info.samplerate = kEngineSampleRate;
        info.channels = channels;
        info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
        // A failed open leaves no handle to ask, so the reason is read from libsndfile's global
        // error with a null handle.
        file.reset(sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info));
        if (!file)
            fail(QStringLiteral("cannot write %1: %2").arg(path, QString::fromUtf8(sf_strerror(nullptr))));
    }

    void takeWaiting()
    {
        if (!session)
            return;
        for (const QByteArray &pcm : session->takeChunks())
            write(pcm, metering.load(std::memory_order_relaxed));
    }

    // Every frame the input hands over is the recording's: an input starts with what it hears
    // from the start, and a frame left out or cut here would be a click in the voice.
    void write(const QByteArray &pcm, bool metered)
    {
        if (!file)
            return;
        const auto *samples = reinterpret_cast<const std::int16_t *>(pcm.constData());
        // Integer division drops an incomplete trailing frame: with two channels a frame is 4
        // bytes, so 1923 bytes give 480 frames.
        const std::int64_t frames = pcm.size() / qsizetype(kEngineChannels * sizeof(std::int16_t));
        if (frames <= 0)
            return;
        sf_count_t written = 0;
        if (channels == kEngineChannels) {
            written = sf_writef_short(file.get(), samples, frames);
        } else {
            std::vector<std::int16_t> mono(static_cast<size_t>(frames));
            // The sum is formed in int because it can exceed 16 bits: 30000 and 20000 make 50000,
            // stored as 25000.
            for (std::int64_t i = 0; i < frames; ++i)
                mono[size_t(i)] = std::int16_t((int(samples[2 * i]) + int(samples[2 * i + 1])) / 2);
            written = sf_writef_short(file.get(), mono.data(), frames);
        }
        if (written != frames) {
            fail(QStringLiteral("cannot write %1: %2").arg(path, QString::fromUtf8(sf_strerror(file.get()))));
            return;
        }
        // Counted only after the whole chunk is written; the release pairs with the acquire in
        // framesWritten().
        framesWritten.fetch_add(frames, std::memory_order_release);
        if (metered)
            meterOn(samples, frames);
    }

    void meterOn(const std::int16_t *samples, std::int64_t frames)
    {
        // Summed locally so that the lock is held only for the merge, not for the pass over the
        // samples.
        MeterSums sums;
        for (std::int64_t i = 0; i < frames; ++i) {
            for (size_t c = 0; c < 2; ++c) {
                const int v = samples[2 * i + std::int64_t(c)];
                sums.sumOfSquares[c] += double(v) * v;
                sums.peak[c] = std::max(sums.peak[c], std::abs(v));
            }
        }
        std::lock_guard lock(meterMutex);
        for (size_t c = 0; c < 2; ++c) {
            meter.sumOfSquares[c] += sums.sumOfSquares[c];
            meter.peak[c] = std::max(meter.peak[c], sums.peak[c]);
        }
        meter.frames += frames;
    }

    // A desktop input hands over its last few hundred milliseconds only after the stop (and
    // they are gone with it): they become silence rather than a shorter file. A real outage,
    // longer than that, is left as it is.
    void padTo(std::int64_t framesOnTheClock)
    {
        constexpr std::int64_t kMostPadding = kEngineSampleRate / 2;
        const std::int64_t written = framesWritten.load(std::memory_order_relaxed);
        const std::int64_t missing = framesOnTheClock - written;
        // A recording that never received a frame stays empty instead of becoming pure silence.
        if (!file || written == 0 || missing <= 0 || missing > kMostPadding)
            return;
        // Unmetered, so the padding does not add frames to the meter and pull its average down.
        write(QByteArray(qsizetype(missing * kEngineChannels * sizeof(std::int16_t)), '\0'), false);
    }

    // The order matters: waiting chunks are taken while the session is still held, padding needs
    // the open file, and removal follows the close. A failed recording that holds any audio is
    // kept.
    void finish(Ending ending, std::int64_t framesOnTheClock)
    {
        takeWaiting();
        session.reset();
        if (ending == Ending::Stopped)
            padTo(framesOnTheClock);
        file.reset();
        if (ending == Ending::Failed && framesWritten.load(std::memory_order_relaxed) == 0)
            QFile::remove(path);
    }
};

VoiceFileWriter::VoiceFileWriter(QString path, int channels, bool metering, Failed failed)
    : m_state(std::make_shared<State>())
{
    m_state->path = std::move(path);
    m_state->channels = channels;
    m_state->failed = std::move(failed);
    m_state->metering.store(metering);
}

VoiceFileWriter::~VoiceFileWriter() = default;

void VoiceFileWriter::open()
{
    voiceFileQueue().async([state = m_state] { state->open(); });
}

std::shared_ptr<AudioInputSession> VoiceFileWriter::session(AudioInputSession::Failure inputFailed)
{
    // The input's thread only says that chunks are waiting; the writer's thread takes them.
    // A writer whose steps are all done by then takes nothing.
    std::weak_ptr<State> weak = m_state;
    // The state holds the session and the session holds this callback, so a strong capture would
    // be a cycle that keeps both alive.
    auto session = std::make_shared<AudioInputSession>(
        [weak] {
            if (auto state = weak.lock())
                voiceFileQueue().async([state] { state->takeWaiting(); });
        },
        std::move(inputFailed));
    // Queued before the session is returned, so it runs ahead of any drain the caller's input
    // triggers.
    voiceFileQueue().async([state = m_state, session] { state->session = session; });
    return session;
}

void VoiceFileWriter::finish(Ending ending, std::int64_t framesOnTheClock, std::function<void()> closed)
{
    voiceFileQueue().async([state = m_state, ending, framesOnTheClock, closed = std::move(closed)] {
        state->finish(ending, framesOnTheClock);
        if (closed)
            closed();
    });
}

void VoiceFileWriter::remove()
{
    voiceFileQueue().async([state = m_state] {
        state->file.reset();
        QFile::remove(state->path);
    });
}

std::int64_t VoiceFileWriter::framesWritten() const { return m_state->framesWritten.load(std::memory_order_acquire); }

void VoiceFileWriter::setMetering(bool enabled) { m_state->metering.store(enabled, std::memory_order_relaxed); }

// Taking the sums also resets them, so each call covers only the audio metered since the previous
// one.
MeterSums VoiceFileWriter::takeMeterSums()
{
    std::lock_guard lock(m_state->meterMutex);
    return std::exchange(m_state->meter, {});
}

} // namespace platform
