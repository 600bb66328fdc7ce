// The sound path of the composer, through the PulseAudio room that scripts/test sets up:
// the music player plays into the room, a voice is played into it beside, and the
// recorder's microphone (the room's monitor, through Qt's audio source) hears both.
#include "support/QuickExitTestMain.h"
#include "platform/media/AudioEngine.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MicrophoneInput.h"
#include "tools/art/Mp3Writer.h"
#include "support_signal.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

using namespace platform;

class RoomTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
            QSKIP("no sound server: run through scripts/test, which starts the room");
    }

    void recordsVoiceAndMusicFromTheRoom()
    {
        constexpr double kMusicHz = 440;
        constexpr double kVoiceHz = 1250;
        const QString music = m_dir.filePath(QStringLiteral("music.mp3"));
        const QString voice = m_dir.filePath(QStringLiteral("voice.wav"));
        QVERIFY(art::Mp3Writer::writeLoop(music, signal::tone(kMusicHz, 0.5, 1.0), 2));
        QVERIFY(signal::writeSound(voice, signal::tone(kVoiceHz, 0.5, 20.0), 2, 44100, SF_FORMAT_WAV));

        // The music as the composer plays it: a fifth of full volume, looping.
        auto player = AudioPlayer::create(music);
        QVERIFY(player);
        player->setVolume(0.2f);
        player->setNumberOfLoops(-1);
        QVERIFY(player->play());
        // The application activates its audio session at launch, long before a recording.
        AudioSession::shared().setActive(true);
        QTRY_VERIFY_WITH_TIMEOUT(MicrophoneInput::isWarm(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(AudioEngine::shared().isStreaming(), 10000);

        QProcess speaker;
        speaker.start(QStringLiteral("paplay"), {QStringLiteral("--latency-msec=80"), voice});
        QVERIFY(speaker.waitForStarted(5000));

        const QString target = m_dir.filePath(QStringLiteral("Library/Caches/tmp_audio.caf"));
        QString error;
        auto recorder = AudioRecorder::create(target, AudioRecorder::Settings{}, &error);
        QVERIFY2(recorder, qPrintable(error));
        // A null sink's monitor starts delivering only a second or two after the streams
        // into the sink change (a real microphone starts at once): a first take settles it.
        QVERIFY(recorder->record());
        QTRY_VERIFY_WITH_TIMEOUT(recorder->currentTime() > 0.1, 10000);
        recorder->stop();
        recorder->setMeteringEnabled(true);
        QVERIFY(recorder->record());
        float loudest = AudioRecorder::kMinimumPower;
        QTimer meter;
        connect(&meter, &QTimer::timeout, this, [&] {
            recorder->updateMeters();
            loudest = std::max(loudest, recorder->averagePowerForChannel(0));
        });
        meter.start(1000 / 30);
        // Precise: a coarse timer may fire 5 % early.
        QSignalSpy finished(recorder.get(), &AudioRecorder::finishedRecording);
        QTimer::singleShot(5000, Qt::PreciseTimer, recorder.get(), [&] { recorder->stop(); });
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        meter.stop();
        speaker.kill();
        speaker.waitForFinished(5000);

        const signal::Recording take = signal::read(target);
        QCOMPARE(take.format, SF_FORMAT_CAF | SF_FORMAT_PCM_16);
        QCOMPARE(take.sampleRate, 44100);
        QCOMPARE(take.channels, 2);
        QVERIFY2(std::abs(take.duration() - 5.0) <= 0.3, qPrintable(QString::number(take.duration())));

        // Both tones are in it (a pure tone alone would be 0.5), and a frequency nobody
        // played is not.
        const double musicShare = signal::shareOfPower(take, kMusicHz);
        const double voiceShare = signal::shareOfPower(take, kVoiceHz);
        const double nothing = signal::shareOfPower(take, 3000);
        const QByteArray shares = QStringLiteral("%5 s: music %1 voice %2 none %3 loudest %4 dB")
                                      .arg(musicShare).arg(voiceShare).arg(nothing).arg(loudest).arg(take.duration()).toUtf8();
        qInfo("%s", shares.constData());
        QVERIFY2(musicShare > 0.003, shares.constData());
        QVERIFY2(voiceShare > 0.1, shares.constData());
        QVERIFY2(nothing < 0.001, shares.constData());
        // Music at 0.2 is well below the voice, as through a phone's speaker.
        QVERIFY2(voiceShare > 5 * musicShare, shares.constData());
        // The level bar saw the room (a 0.5 sine alone reads about -9 dB).
        QVERIFY2(loudest > -20.0f, shares.constData());
    }

    // Stop and start again at once, over and over (a user tapping record): the microphone
    // closes and opens in between, and every take still gets its samples.
    void recordsAgainRightAfterAStop()
    {
        const QString target = m_dir.filePath(QStringLiteral("again.caf"));
        QString error;
        auto recorder = AudioRecorder::create(target, AudioRecorder::Settings{}, &error);
        QVERIFY2(recorder, qPrintable(error));
        for (int take = 0; take < 12; ++take) {
            QVERIFY(recorder->record());
            if (take % 3 == 2) { // now and then a take that hears something
                QTRY_VERIFY_WITH_TIMEOUT(recorder->currentTime() > 0.05, 10000);
            }
            recorder->stop();
        }
        QVERIFY(recorder->record());
        QTRY_VERIFY_WITH_TIMEOUT(recorder->currentTime() > 0.2, 10000);
        QSignalSpy finished(recorder.get(), &AudioRecorder::finishedRecording);
        recorder->stop();
        QVERIFY(finished.wait(10000));
        QVERIFY(signal::read(target).duration() > 0.2);
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(RoomTest)
#include "test_Room.moc"
