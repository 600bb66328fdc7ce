#pragma once

#include <QObject>
#include "platform/foundation/Timer.h"
#include "platform/media/AudioInput.h"

#include <QPointer>
#include <QString>

#include <memory>

namespace platform {
class AudioPlayer;
class AudioRecorder;

} // namespace platform

// The composer's sound, without widgets: the background music (volume 0.2, looping, restarted
// on every choice), the spoken message recorded into the voice file with its two timers (the
// 30 s countdown and the 1/30 s level refresh), the rule that a recording of 3 s or less is
// thrown away, and the voice played back in a loop. The screen owns one, calls the operations
// below from its own of the same names, and mirrors the signals into playBtn's title, the
// level bar and the too-short alert. Everything runs on the main thread.
class VoiceAndMusic : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCountdownStart = 31;      // 30 s of recording; idle value
    static constexpr double kShortestKept = 3.0;    // a recording must be longer to be kept
    static constexpr double kCountdownInterval = 1.0;
    static constexpr double kLevelInterval = 1.0 / 30;
    static constexpr float kLevelOffset = 40.0f;    // level = average power in dB + 40
    static constexpr float kMusicVolume = 0.2f;
    static constexpr double kSampleRate = 44100.0;
    static constexpr int kChannels = 2;

    // voicePath: the file every recording overwrites and the preview plays.
    explicit VoiceAndMusic(QString voicePath, QObject *parent = nullptr);
    // A recording still running is abandoned (see abandonRecording).
    ~VoiceAndMusic() override;

    // Countdown counter back to 31.
    void initAudioSession();

    // Starts a recording: the music resumes, the voice playback stops, the file is
    // overwritten, the countdown and the level refresh start with a tick at once. A recorder
    // that cannot start (or whose input fails later) ends it as recorderFailed says.
    void startRecord();
    // Stops the recording and both timers. Once the recorder has completed the file (voiceReady),
    // a file of 3.0 s or less (or none) is deleted and recordingTooShort sent.
    void stopRecord();
    // One countdown tick: the title shows the seconds left; at 0 the recording stops by itself.
    void updateTimeNumber();
    // One level refresh from the recorder's meter.
    void getNumber();
    // Leaving the composer while recording: recorder and both timers stopped, and the half
    // recording deleted (it has overwritten the voice file already).
    void abandonRecording();

    void deleteRecordAudio();
    // The music stopped, the voice played in an endless loop (once its file is complete).
    void soundAction();
    void playRecordAudio(const QString &path);
    void playBackgroundMusic(const QString &path);
    // The tabs: the music resumes (when there is any), or stops; the voice playback stops.
    void resumeMusic();
    void stopMusic();
    void stopVoicePlayback();

    bool isRecording() const;
    // Stopped, with the voice file not yet complete: voiceReady follows.
    bool isSavingVoice() const;
    // The voice file holds sound: what the next step needs.
    bool hasVoice() const;
    int nSecondTime = kCountdownStart;
    QString audioPath;
    float level() const { return m_level; }
    QString voicePath() const { return m_voicePath; }

    platform::AudioPlayer *bgPlayer() const { return m_bgPlayer.get(); }
    platform::AudioPlayer *recordAudioPlayer() const { return m_recordAudioPlayer.get(); }
    platform::AudioRecorder *recorder() const { return m_recorder.get(); }
    platform::Timer *recordTimer() const { return m_recordTimer; }
    platform::Timer *levelTimer() const { return m_timer; }

    // "29\"" for 29 seconds left, "09\"" for 9: two digits and a seconds mark.
    static QString countdownTitle(int seconds);
    static float levelFor(float averagePowerDb) { return averagePowerDb + kLevelOffset; }

signals:
    void countdownTitleChanged(const QString &title);
    void levelChanged(float level);
    void recordingTooShort();
    void recordingChanged(bool recording);
    // The recorder could not start, or its input failed: the recording has ended, both timers
    // are gone, the countdown shows its idle title again, and the voice file is left only
    // when what was recorded before the failure is long enough to keep.
    void recorderFailed(platform::RecordingFailure reason);
    // The recording that ended is complete in the voice file (or deleted, by the rules above).
    void voiceReady();

private:
    void setLevel(float level);
    void endFailedRecording(platform::RecordingFailure reason);
    // The length rule, on a complete voice file.
    void keepOrDropVoice();
    static void drop(QPointer<platform::Timer> &timer);

    QString m_voicePath;
    std::unique_ptr<platform::AudioPlayer> m_bgPlayer;
    std::unique_ptr<platform::AudioPlayer> m_recordAudioPlayer;
    std::unique_ptr<platform::AudioRecorder> m_recorder;
    QPointer<platform::Timer> m_recordTimer;
    QPointer<platform::Timer> m_timer;
    float m_level = 0.0f;
    bool m_playWhenReady = false;
};
