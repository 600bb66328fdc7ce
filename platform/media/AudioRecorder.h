#pragma once

#include "platform/media/AudioInput.h"
#include "platform/media/SoundFile.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <memory>

namespace platform {

// Records linear PCM into a CAF file, like the phone's recorder: prepare, record, stop,
// and an average power per channel for a level meter. The input runs on its own thread;
// its samples come over the main queue, where they are metered and written with
// libsndfile, every one in the order it came. Every call returns at once; stop() leaves a
// complete file.
class AudioRecorder : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        double sampleRate = kEngineSampleRate;
        int numberOfChannels = kEngineChannels;
    };

    // Silence in the platform's metering: the floor of averagePowerForChannel.
    static constexpr float kMinimumPower = -160.0f;

    // Null with *error set when the settings cannot be recorded (only 44.1 kHz, 1 or 2
    // channels, 16-bit linear PCM are). Without an input, the default one
    // (AudioInput::makeDefault).
    static std::unique_ptr<AudioRecorder> create(const QString &path, const Settings &settings, QString *error,
                                                 std::unique_ptr<AudioInput> input = nullptr);
    ~AudioRecorder() override; // stops, keeping what was recorded

    // Creates (or overwrites) the file.
    bool prepareToRecord();
    // Prepares when needed and starts the input.
    bool record();
    void stop();
    bool isRecording() const { return m_recording; }
    QString path() const { return m_path; }
    // Seconds written to the file so far.
    double currentTime() const;

    void setMeteringEnabled(bool enabled) { m_metering = enabled; }
    bool isMeteringEnabled() const { return m_metering; }
    // Takes the samples that arrived since the last update as the new meter reading.
    void updateMeters();
    // 20·log10 of the RMS relative to full scale, from -160 (silence) to 0.
    float averagePowerForChannel(int channel) const;
    float peakPowerForChannel(int channel) const;

signals:
    void finishedRecording(bool successfully);
    // The recording could not start (no sound server, no microphone) or its input failed
    // while it ran: it has stopped (finishedRecording(false) came first). A file in which
    // not one frame was written is not left behind. `why` is for the developer log.
    void failed(platform::RecordingFailure reason, const QString &why);

private:
    AudioRecorder(QString path, int channels, std::unique_ptr<AudioInput> input);
    void takeWaiting();
    std::int64_t framesOnTheClock() const;
    void padToTheClock();
    void take(const QByteArray &pcm);
    void finish(bool successfully);
    void closeFile();

    QString m_path;
    int m_channels;
    std::unique_ptr<AudioInput> m_input;
    std::shared_ptr<AudioRecorder *> m_owner;
    std::shared_ptr<AudioInputSession> m_session;
    SndFilePtr m_file;
    std::int64_t m_framesWritten = 0;
    bool m_recording = false;
    QElapsedTimer m_clock; // from record()
    bool m_metering = false;

    std::array<double, 2> m_sumOfSquares{};
    std::array<int, 2> m_peak{};
    std::int64_t m_meteredFrames = 0;
    std::array<float, 2> m_average{kMinimumPower, kMinimumPower};
    std::array<float, 2> m_peakPower{kMinimumPower, kMinimumPower};
};

} // namespace platform
