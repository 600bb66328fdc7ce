/*
 * Records a spoken message into one fixed file and plays it back, next to a looping background
 * track, and reports progress through signals. startRecord creates a recorder and two repeating
 * timers: one counts nSecondTime down and ends the recording at 0, the other turns the recorder's
 * meter into a level. Stopping can take two steps, because the recorder may still be finishing the
 * file after stop(): the length rule, a waiting playback and voiceReady then run from its
 * finishedRecording signal. m_playWhenReady carries a playback request across that gap.
 */
#include "composer/VoiceAndMusic.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/SoundFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <utility>

VoiceAndMusic::VoiceAndMusic(QString voicePath, QObject *parent) : QObject(parent), m_voicePath(std::move(voicePath))
{
}

VoiceAndMusic::~VoiceAndMusic() { abandonRecording(); }

void VoiceAndMusic::initAudioSession() { nSecondTime = kCountdownStart; }

bool VoiceAndMusic::isRecording() const { return m_recorder && m_recorder->isRecording(); }

bool VoiceAndMusic::isSavingVoice() const { return m_recorder && m_recorder->isFinishing(); }

// A file without a readable duration counts as 0 s. Any sound at all is enough here, since
// keepOrDropVoice applies the 3 s rule when a recording ends.
bool VoiceAndMusic::hasVoice() const { return platform::soundFileDuration(m_voicePath).value_or(0.0) > 0.0; }

void VoiceAndMusic::startRecord()
{
    if (m_bgPlayer && !m_bgPlayer->isPlaying())
        m_bgPlayer->play();
    // Also clears m_playWhenReady, so a playback still waiting for the previous file does not
    // start during the new recording.
    stopVoicePlayback();
    nSecondTime = kCountdownStart;

    audioPath = m_voicePath;
    platform::devLog(QStringLiteral("Path : ") + audioPath);
    platform::devLog(QStringLiteral("Path : ") + QUrl::fromLocalFile(audioPath).toString());

    const platform::AudioRecorder::Settings recordSetting{kSampleRate, kChannels};
    if (m_recorder && m_recorder->isRecording()) {
        m_recorder->stop();
        // Assigning the result of create() would destroy the old recorder only after the new one
        // exists; the reset ends it first, as both use the same file.
        m_recorder.reset();
    }
    QString error;
    m_recorder = platform::AudioRecorder::create(audioPath, recordSetting, &error);
    if (!m_recorder) {
        platform::devLog(QStringLiteral("ERROR : ") + error);
    } else {
        connect(m_recorder.get(), &platform::AudioRecorder::failed, this,
                [this](platform::RecordingFailure reason, const QString &why) {
                    platform::devLog(QStringLiteral("ERROR : ") + why);
                    m_playWhenReady = false;
                    endFailedRecording(reason);
                    emit voiceReady();
                });
        connect(m_recorder.get(), &platform::AudioRecorder::finishedRecording, this, [this](bool successfully) {
            if (!successfully)
                return; // failed says why next
            // The length rule goes first: a recording of 3 s or less is deleted here, and the
            // waiting playback below then returns on the missing file.
            keepOrDropVoice();
            if (std::exchange(m_playWhenReady, false))
                playRecordAudio(m_voicePath);
            emit voiceReady();
        });
        if (!m_recorder->prepareToRecord())
            platform::devLog(QStringLiteral("Failed"));
        m_recorder->setMeteringEnabled(true);
        if (!m_recorder->record())
            platform::devLog(QStringLiteral("Failed"));
    }
    // Covers a null recorder as well as one that did not get going, which the lines above only
    // log.
    if (!isRecording()) {
        // Nowhere to record to: said at once, no countdown.
        endFailedRecording(platform::RecordingFailure::CannotWrite);
        return;
    }
    emit recordingChanged(true);

    // Timers left running by a recording that was just replaced are kept; setting nSecondTime back
    // to 31 is enough to restart their countdown.
    if (!m_timer) {
        m_timer = platform::Timer::scheduled(kLevelInterval, true, [this] { getNumber(); }, this);
        m_timer->fire();
    }
    if (!m_recordTimer) {
        m_recordTimer = platform::Timer::scheduled(kCountdownInterval, true, [this] { updateTimeNumber(); }, this);
        m_recordTimer->fire();
    }
    if (m_recorder)
        m_recorder->updateMeters();
}

void VoiceAndMusic::stopRecord()
{
    // Both timers go before the level is zeroed, so no later tick can raise it again.
    drop(m_recordTimer);
    drop(m_timer);
    if (m_recorder) {
        platform::devLog(m_recorder->isRecording() ? QStringLiteral("Recording...") : QStringLiteral("Not recording..."));
        m_recorder->stop();
    } else {
        platform::devLog(QStringLiteral("Not recording..."));
    }
    setLevel(0.0f);
    emit recordingChanged(false);
    // A recording that ran ends with its file complete (finishedRecording); nothing else is
    // on its way.
    if (!isSavingVoice())
        keepOrDropVoice();
}

void VoiceAndMusic::keepOrDropVoice()
{
    platform::devLog(QStringLiteral("soundUrl = ") + QUrl::fromLocalFile(m_voicePath).toString());
    const double duration = platform::soundFileDuration(m_voicePath).value_or(0.0);
    // Exactly 3.0 s is still dropped, and so is a missing file, which counts as 0 s.
    if (duration <= kShortestKept) {
        deleteRecordAudio();
        emit recordingTooShort();
    }
}

void VoiceAndMusic::updateTimeNumber()
{
    // The first tick comes at once: 31 becomes 30 and the title shows 29". After 29 s n is 1 and
    // the title shows 00"; the tick at 30 s reaches 0, sends no title and stops the recording.
    const int n = --nSecondTime;
    if (n >= 1) {
        const QString title = countdownTitle(n - 1);
        platform::devLog(QStringLiteral("nSecond = ") + title);
        emit countdownTitleChanged(title);
    }
    if (nSecondTime <= 0) {
        nSecondTime = kCountdownStart;
        // This runs inside the timer's own callback, which drop() allows for. stopRecord drops the
        // same pointer again and finds it null.
        drop(m_recordTimer);
        stopRecord();
    }
}

void VoiceAndMusic::getNumber()
{
    if (!m_recorder)
        return;
    m_recorder->updateMeters();
    // The first channel alone drives the level: -10 dB gives 30, -40 dB gives 0.
    setLevel(levelFor(m_recorder->averagePowerForChannel(0)));
}

void VoiceAndMusic::abandonRecording()
{
    // Without a running recording only the timers are dropped, so a voice file that is already
    // finished, or being finished, survives this call.
    const bool wasRecording = isRecording();
    drop(m_recordTimer);
    drop(m_timer);
    if (!wasRecording)
        return;
    // Deleted after the recorder's last write to it.
    m_recorder->deleteRecording();
    m_recorder.reset();
    nSecondTime = kCountdownStart;
    setLevel(0.0f);
    platform::devLog(QStringLiteral("recording abandoned: ") + m_voicePath);
    emit recordingChanged(false);
}

// Ends a recording that could not start as well as one whose input failed. It can run inside the
// recorder's own failed signal, so m_recorder must not be destroyed here. recorderFailed is sent
// last, when timers, title and file are settled.
void VoiceAndMusic::endFailedRecording(platform::RecordingFailure reason)
{
    drop(m_recordTimer);
    drop(m_timer);
    nSecondTime = kCountdownStart;
    setLevel(0.0f);
    emit countdownTitleChanged(countdownTitle(kCountdownStart - 1));
    emit recordingChanged(false);
    if (platform::soundFileDuration(m_voicePath).value_or(0.0) <= kShortestKept)
        deleteRecordAudio();
    emit recorderFailed(reason);
}

void VoiceAndMusic::deleteRecordAudio()
{
    QFile file(m_voicePath);
    if (!file.exists())
        return;
    if (file.remove())
        platform::devLog(QStringLiteral("已经删除tmp缓存目录中的文件：") + m_voicePath);
    else
        platform::devLog(QStringLiteral("无法删除tmp缓存目录中的文件：%1, %2").arg(m_voicePath, file.errorString()));
}

void VoiceAndMusic::soundAction()
{
    stopMusic();
    audioPath = m_voicePath;
    if (isSavingVoice()) {
        // The finishedRecording handler starts the playback, unless stopVoicePlayback or a failure
        // clears the flag first.
        m_playWhenReady = true;
        return;
    }
    playRecordAudio(audioPath);
}

void VoiceAndMusic::playRecordAudio(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    platform::devLog(QStringLiteral("audioFileName = ") + path);
    m_recordAudioPlayer.reset();
    platform::devLog(QStringLiteral("soundUrl = ") + QUrl::fromLocalFile(path).toString());
    m_recordAudioPlayer = platform::AudioPlayer::create(path);
    if (!m_recordAudioPlayer)
        return;
    m_recordAudioPlayer->setNumberOfLoops(-1);
    m_recordAudioPlayer->play();
}

void VoiceAndMusic::playBackgroundMusic(const QString &path)
{
    // Checked before the old player is released, so a path that does not exist leaves the current
    // music as it is.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    platform::devLog(QStringLiteral("audioFileName = ") + path);
    m_bgPlayer.reset();
    platform::devLog(QStringLiteral("soundUrl = ") + QUrl::fromLocalFile(path).toString());
    m_bgPlayer = platform::AudioPlayer::create(path);
    if (!m_bgPlayer)
        return;
    m_bgPlayer->setVolume(kMusicVolume);
    m_bgPlayer->setNumberOfLoops(-1);
    m_bgPlayer->play();
}

void VoiceAndMusic::resumeMusic()
{
    if (m_bgPlayer)
        m_bgPlayer->play();
}

void VoiceAndMusic::stopMusic()
{
    if (m_bgPlayer && m_bgPlayer->isPlaying())
        m_bgPlayer->stop();
}

void VoiceAndMusic::stopVoicePlayback()
{
    m_playWhenReady = false;
    if (m_recordAudioPlayer)
        m_recordAudioPlayer->stop();
}

QString VoiceAndMusic::countdownTitle(int seconds)
{
    return (seconds < 10 ? QString::asprintf("0%d", seconds) : QString::asprintf("%d", seconds)) + QLatin1Char('"');
}

void VoiceAndMusic::setLevel(float level)
{
    m_level = level;
    emit levelChanged(level);
}

void VoiceAndMusic::drop(QPointer<platform::Timer> &timer)
{
    if (!timer)
        return;
    if (timer->isValid())
        timer->invalidate();
    // updateTimeNumber drops the countdown timer from within that timer's callback; a direct
    // delete would destroy the object while it is still running.
    timer->deleteLater();
    timer = nullptr;
}
