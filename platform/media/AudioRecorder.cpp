#include "platform/media/AudioRecorder.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainQueue.h"

#include <cmath>
#include <cstdlib>

namespace platform {

namespace {
// Expects a mean square already scaled to full scale. 10·log10 of a square equals 20·log10 of its
// root, so no square root is needed: 0.25 gives about -6.02 dB.
float powerFromMeanSquare(double meanSquare)
{
    // Digital silence would otherwise reach log10(0), which is minus infinity.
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
    // The rate is rounded to whole hertz first, so 44100.3 is accepted as 44100.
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
    // What was recorded is kept: the writer finishes the file on its own.
    if (m_recording || m_prepared)
        finish(VoiceFileWriter::Ending::Left);
}

bool AudioRecorder::prepareToRecord()
{
    if (m_recording)
        return true;
    if (m_prepared)
        m_writer->finish(VoiceFileWriter::Ending::Left, 0, nullptr);
    ++m_take;
    m_writer = std::make_unique<VoiceFileWriter>(m_path, m_channels, m_metering, failureHop());
    m_writer->open();
    m_prepared = true;
    return true;
}

// Failures come from the input's or the writer's thread; they end the recording they belong to
// on the main thread. The owner pointer is read and cleared on the main thread only.
VoiceFileWriter::Failed AudioRecorder::failureHop() const
{
    return [owner = m_owner, take = m_take](RecordingFailure reason, QString why) {
        MainQueue::async([owner, take, reason, why] {
            AudioRecorder *self = *owner;
            if (!self || !self->m_recording || self->m_take != take)
                return;
            devLogWarning(QStringLiteral("audio recorder: %1").arg(why));
            self->finish(VoiceFileWriter::Ending::Failed, reason, why);
        });
    };
}

bool AudioRecorder::record()
{
    if (m_recording)
        return true;
    if (!m_prepared)
        prepareToRecord();
    m_prepared = false;
    m_session = m_writer->session(failureHop());
    m_recording = true;
    m_finishing = false;
    m_clock.start();
    m_input->start(m_session);
    return true;
}

void AudioRecorder::stop()
{
    if (m_recording || m_prepared)
        finish(VoiceFileWriter::Ending::Stopped);
}

void AudioRecorder::deleteRecording()
{
    if (m_recording)
        stop();
    if (m_writer)
        m_writer->remove();
}

void AudioRecorder::finish(VoiceFileWriter::Ending ending, RecordingFailure reason, const QString &why)
{
    if (!m_recording) {
        // Prepared only: the empty file is closed, and nobody is told.
        m_prepared = false;
        m_writer->finish(VoiceFileWriter::Ending::Left, 0, nullptr);
        return;
    }
    m_recording = false;
    m_session->end(); // no chunk after this one is taken, so no stop is lost to a chunk in flight
    m_session.reset();
    m_input->stop();
    if (ending == VoiceFileWriter::Ending::Left) {
        m_writer->finish(ending, 0, nullptr);
        return;
    }
    m_finishing = true;
    const bool successfully = ending == VoiceFileWriter::Ending::Stopped;
    const bool failure = ending == VoiceFileWriter::Ending::Failed && !why.isEmpty();
    m_writer->finish(ending, framesOnTheClock(), [owner = m_owner, take = m_take, successfully, failure, reason, why] {
        MainQueue::async([owner, take, successfully, failure, reason, why] {
            // A take that a newer one has overwritten by now is not told of.
            AudioRecorder *self = *owner;
            if (!self || self->m_take != take)
                return;
            self->m_finishing = false;
            emit self->finishedRecording(successfully);
            if (failure)
                emit self->failed(reason, why);
        });
    });
}

double AudioRecorder::currentTime() const
{
    return m_writer ? double(m_writer->framesWritten()) / kEngineSampleRate : 0.0;
}

// The recording is as long as the time between record and stop, like a recorder on the
// sound card's clock.
std::int64_t AudioRecorder::framesOnTheClock() const
{
    // Multiplying before dividing keeps fractions of a second: 500000000 ns · 44100 / 1000000000 =
    // 22050 frames.
    return m_clock.isValid() ? m_clock.nsecsElapsed() * kEngineSampleRate / 1000000000 : 0;
}

void AudioRecorder::setMeteringEnabled(bool enabled)
{
    m_metering = enabled;
    if (m_writer)
        m_writer->setMetering(enabled);
}

void AudioRecorder::updateMeters()
{
    if (!m_writer)
        return;
    const MeterSums sums = m_writer->takeMeterSums();
    if (sums.frames == 0)
        return; // nothing new: the last reading stands
    for (size_t c = 0; c < 2; ++c) {
        m_average[c] = powerFromMeanSquare(sums.sumOfSquares[c] / double(sums.frames) / (32768.0 * 32768.0));
        m_peakPower[c] = powerFromMeanSquare(double(sums.peak[c]) * sums.peak[c] / (32768.0 * 32768.0));
    }
}

float AudioRecorder::averagePowerForChannel(int channel) const
{
    // Metering switched off, or a channel the file does not have, reads as silence.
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
