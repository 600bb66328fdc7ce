#pragma once

#include "platform/media/AudioInput.h"
#include "platform/media/SoundFile.h"
#include "platform/media/VoiceFileWriter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <memory>

namespace platform {

// Records linear PCM into a CAF file, like the phone's recorder: prepare, record, stop,
// and an average power per channel for a level meter. The input runs on its own thread and
// the file is written on the voice file queue (VoiceFileWriter), every sample in the order it
// came; the main thread only reads the time written and the meter, and hears of the end and
// of failures. Every call returns at once. stop() has the file completed: it is whole once
// finishedRecording has come.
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

    // Creates (or overwrites) the file, on the writer's thread; a file that cannot be
    // written fails the recording (failed, CannotWrite).
    bool prepareToRecord();
    // Prepares when needed and starts the input.
    bool record();
    // Ends the recording at once; the file is complete when finishedRecording comes.
    void stop();
    // Deletes the recording's file once it is closed (after stop).
    void deleteRecording();
    bool isRecording() const { return m_recording; }
    // Stopped, with its file not yet complete.
    bool isFinishing() const { return m_finishing; }
    QString path() const { return m_path; }
    // Seconds written to the file so far (the whole file's once finishedRecording has come).
    double currentTime() const;

    void setMeteringEnabled(bool enabled);
    bool isMeteringEnabled() const { return m_metering; }
    // Takes the samples that arrived since the last update as the new meter reading.
    void updateMeters();
    // 20·log10 of the RMS relative to full scale, from -160 (silence) to 0.
    float averagePowerForChannel(int channel) const;
    float peakPowerForChannel(int channel) const;

signals:
    // The file is complete and closed (a failed recording's as far as it got). Not sent for a
    // take whose file the next one has begun to overwrite.
    void finishedRecording(bool successfully);
    // The recording could not start (no sound server, no microphone) or its input failed
    // while it ran: it has stopped (finishedRecording(false) came first). A file in which
    // not one frame was written is not left behind. `why` is for the developer log.
    void failed(platform::RecordingFailure reason, const QString &why);

private:
    AudioRecorder(QString path, int channels, std::unique_ptr<AudioInput> input);
    std::int64_t framesOnTheClock() const;
    // Ends the recording; with a reason, after finishedRecording(false), failed says why.
    void finish(VoiceFileWriter::Ending ending, RecordingFailure reason = {}, const QString &why = {});
    VoiceFileWriter::Failed failureHop() const;

    QString m_path;
    int m_channels;
    std::unique_ptr<AudioInput> m_input;
    std::shared_ptr<AudioRecorder *> m_owner;
    std::shared_ptr<AudioInputSession> m_session;
    std::unique_ptr<VoiceFileWriter> m_writer; // the file being written, or the last one
    std::uint64_t m_take = 0;                  // counts the recordings, for late answers
    bool m_prepared = false;
    bool m_recording = false;
    bool m_finishing = false;
    QElapsedTimer m_clock; // from record()
    bool m_metering = false;
    std::array<float, 2> m_average{kMinimumPower, kMinimumPower};
    std::array<float, 2> m_peakPower{kMinimumPower, kMinimumPower};
};

} // namespace platform
