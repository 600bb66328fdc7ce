#include "platform/media/AudioRecorder.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdlib>

namespace platform {

namespace {
float powerFromMeanSquare(double meanSquare)
{
    if (meanSquare <= 0.0)
        return AudioRecorder::kMinimumPower;
    const double db = 10.0 * std::log10(meanSquare);
    return float(std::clamp(db, double(AudioRecorder::kMinimumPower), 0.0));
}
} // namespace

std::unique_ptr<AudioRecorder> AudioRecorder::create(const QString &path, const Settings &settings, QString *error,
                                                     std::unique_ptr<AudioInput> input)
{
    auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return nullptr;
    };
    if (path.isEmpty())
        return refuse(QStringLiteral("no file to record to"));
    if (std::lround(settings.sampleRate) != kEngineSampleRate)
        return refuse(QStringLiteral("unsupported sample rate %1").arg(settings.sampleRate));
    if (settings.numberOfChannels < 1 || settings.numberOfChannels > 2)
        return refuse(QStringLiteral("unsupported number of channels %1").arg(settings.numberOfChannels));
    if (!input)
        input = AudioInput::makeDefault();
    return std::unique_ptr<AudioRecorder>(new AudioRecorder(path, settings.numberOfChannels, std::move(input)));
}

AudioRecorder::AudioRecorder(QString path, int channels, std::unique_ptr<AudioInput> input)
    : m_path(std::move(path)), m_channels(channels), m_input(std::move(input)),
      m_owner(std::make_shared<AudioRecorder *>(this))
{
}

AudioRecorder::~AudioRecorder()
{
    *m_owner = nullptr;
    if (m_recording) {
        m_session->end();
        takeWaiting();
        m_input->stop();
    }
    closeFile();
}

bool AudioRecorder::prepareToRecord()
{
    if (m_recording)
        return true;
    closeFile();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    SF_INFO info{};
    info.samplerate = kEngineSampleRate;
    info.channels = m_channels;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    m_file.reset(sf_open(QFile::encodeName(m_path).constData(), SFM_WRITE, &info));
    if (!m_file) {
        devLogWarning(QStringLiteral("audio recorder: cannot write %1: %2").arg(m_path, QString::fromUtf8(sf_strerror(nullptr))));
        return false;
    }
    m_framesWritten = 0;
    return true;
}

bool AudioRecorder::record()
{
    if (m_recording)
        return true;
    if (!m_file && !prepareToRecord())
        return false;
    // The samples hop to the main thread; a recorder gone by then takes nothing. The
    // owner pointer is read and cleared on the main thread only.
    auto owner = m_owner;
    m_session = std::make_shared<AudioInputSession>(
        [owner] {
            MainQueue::async([owner] {
                if (*owner)
                    (*owner)->takeWaiting();
            });
        },
        [owner](RecordingFailure reason, QString why) {
            MainQueue::async([owner, reason, why] {
                AudioRecorder *self = *owner;
                if (!self || !self->m_recording)
                    return;
                devLogWarning(QStringLiteral("audio recorder: %1").arg(why));
                self->finish(false);
                emit self->failed(reason, why);
            });
        });
    m_recording = true;
    m_clock.start();
    m_meteredFrames = 0;
    m_sumOfSquares.fill(0.0);
    m_peak.fill(0);
    m_input->start(m_session);
    return true;
}

void AudioRecorder::stop() { finish(true); }

void AudioRecorder::finish(bool successfully)
{
    if (!m_recording) {
        closeFile();
        return;
    }
    m_recording = false;
    m_session->end();
    takeWaiting();
    m_session.reset();
    if (successfully)
        padToTheClock();
    m_input->stop();
    closeFile();
    // A recorder that could not start leaves no file without a sound in it.
    if (!successfully && m_framesWritten == 0)
        QFile::remove(m_path);
    emit finishedRecording(successfully);
}

void AudioRecorder::closeFile() { m_file.reset(); }

double AudioRecorder::currentTime() const { return double(m_framesWritten) / kEngineSampleRate; }

void AudioRecorder::takeWaiting()
{
    if (!m_session)
        return;
    for (const QByteArray &pcm : m_session->takeChunks())
        take(pcm);
}

std::int64_t AudioRecorder::framesOnTheClock() const
{
    return m_clock.isValid() ? m_clock.nsecsElapsed() * kEngineSampleRate / 1000000000 : 0;
}

// The recording is as long as the time between record and stop, like a recorder on the
// sound card's clock. A desktop input hands over its last few hundred milliseconds only
// after the stop (and they are gone with it): they become silence rather than a shorter
// file. A real outage, longer than that, is left as it is.
void AudioRecorder::padToTheClock()
{
    constexpr std::int64_t kMostPadding = kEngineSampleRate / 2;
    const std::int64_t missing = framesOnTheClock() - m_framesWritten;
    if (!m_file || m_framesWritten == 0 || missing <= 0 || missing > kMostPadding)
        return;
    const QByteArray silence(qsizetype(missing * kEngineChannels * sizeof(std::int16_t)), '\0');
    const bool metering = m_metering;
    m_metering = false;
    take(silence);
    m_metering = metering;
}

void AudioRecorder::take(const QByteArray &pcm)
{
    if (!m_file)
        return;
    // Every frame the input hands over is the recording's: an input starts with what it hears
    // from the start, and a frame left out or cut here would be a click in the voice.
    const auto *samples = reinterpret_cast<const std::int16_t *>(pcm.constData());
    const std::int64_t frames = pcm.size() / qsizetype(kEngineChannels * sizeof(std::int16_t));
    if (frames <= 0)
        return;
    if (m_channels == kEngineChannels) {
        sf_writef_short(m_file.get(), samples, frames);
    } else {
        std::vector<std::int16_t> mono(static_cast<size_t>(frames));
        for (std::int64_t i = 0; i < frames; ++i)
            mono[size_t(i)] = std::int16_t((int(samples[2 * i]) + int(samples[2 * i + 1])) / 2);
        sf_writef_short(m_file.get(), mono.data(), frames);
    }
    m_framesWritten += frames;

    if (!m_metering)
        return;
    for (std::int64_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            const int v = samples[2 * i + c];
            m_sumOfSquares[size_t(c)] += double(v) * v;
            m_peak[size_t(c)] = std::max(m_peak[size_t(c)], std::abs(v));
        }
    }
    m_meteredFrames += frames;
}

void AudioRecorder::updateMeters()
{
    if (m_meteredFrames == 0)
        return; // nothing new: the last reading stands
    for (size_t c = 0; c < 2; ++c) {
        m_average[c] = powerFromMeanSquare(m_sumOfSquares[c] / double(m_meteredFrames) / (32768.0 * 32768.0));
        m_peakPower[c] = powerFromMeanSquare(double(m_peak[c]) * m_peak[c] / (32768.0 * 32768.0));
    }
    m_sumOfSquares.fill(0.0);
    m_peak.fill(0);
    m_meteredFrames = 0;
}

float AudioRecorder::averagePowerForChannel(int channel) const
{
    if (!m_metering || channel < 0 || channel >= m_channels)
        return kMinimumPower;
    // A mono file meters the mix of both input channels; channel 0 is the one asked for.
    return m_average[size_t(channel)];
}

float AudioRecorder::peakPowerForChannel(int channel) const
{
    if (!m_metering || channel < 0 || channel >= m_channels)
        return kMinimumPower;
    return m_peakPower[size_t(channel)];
}

} // namespace platform
