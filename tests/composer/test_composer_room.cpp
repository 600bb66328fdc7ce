// A 5 s recording made through the composer with music chosen, in the PulseAudio room that
// scripts/test sets up: the music plays into the room, a voice is played into it beside, and
// the microphone (the room's monitor) hears both.
#include "support/QuickExitTestMain.h"
#include "app/shared/HomePaths.h"
#include "composer/VoiceAndMusic.h"
#include "composer/screens/DIYViewController.h"
#include "platform/media/AudioEngine.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MicrophoneInput.h"
#include "platform/ui/Button.h"
#include "support_composer.h"
#include "support_signal.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

// Needs a running sound server, unlike a test with a file as microphone. Music and voice are tones
// of different pitch, so the share of power at each pitch tells whether that source reached the
// recording.
class ComposerRoomTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        // waitForFinished also returns false when pactl cannot be started. A skip in initTestCase
        // skips the rest of the class, so a machine without sound reports no failure.
        if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
            QSKIP("no sound server: run through scripts/test, which starts the room");
    }

    void recordsVoiceAndMusicThroughTheComposer()
    {
        constexpr double kVoiceHz = 1250;
        QTemporaryDir dir;
        const QString voice = dir.filePath(QStringLiteral("voice.wav"));
        // The 20 s voice has to outlast the settling take and the 5 s recording after it.
        QVERIFY(signal::writeSound(voice, signal::tone(kVoiceHz, 0.5, 20.0), 2, 44100, SF_FORMAT_WAV));

        ComposerFixture f;
        DIYViewController *c = f.composer;
        c->findChild<QAbstractButton *>(QStringLiteral("musicItem0"))->click();
        QVERIFY(c->voice().bgPlayer() && c->voice().bgPlayer()->isPlaying());
        platform::AudioSession::shared().setActive(true);
        QTRY_VERIFY_WITH_TIMEOUT(platform::MicrophoneInput::isWarm(), 30000);
        // The microphone and the engine must both be running before the voice starts, or part of
        // its 20 s would be spent waiting for them.
        QTRY_VERIFY_WITH_TIMEOUT(platform::AudioEngine::shared().isStreaming(), 10000);

        QProcess speaker;
        speaker.start(QStringLiteral("paplay"), {QStringLiteral("--latency-msec=80"), voice});
        QVERIFY(speaker.waitForStarted(5000));

        c->recordTabAction(nullptr);
        // The room's monitor delivers only a moment after the streams into it change: a first
        // take settles it, and starting again replaces that take.
        c->recordBtn->click();
        QTRY_VERIFY_WITH_TIMEOUT(c->voice().recorder()->currentTime() > 0.1, 10000);
        c->startRecord(nullptr);
        QVERIFY(c->voice().isRecording());
        // The second click ends the take. A coarse timer may be 5% off, 250 ms here, which would
        // use up nearly all of the 0.3 s allowed below.
        QTimer::singleShot(5000, Qt::PreciseTimer, c->recordBtn, &QAbstractButton::click);
        QTRY_VERIFY_WITH_TIMEOUT(!c->voice().isRecording() && !c->voice().isSavingVoice(), 15000);
        speaker.kill();
        speaker.waitForFinished(5000);
        QVERIFY(c->voice().bgPlayer()->isPlaying()); // the music played all along

        QVERIFY(QFileInfo::exists(HomePaths::voiceFile()));
        const signal::Recording take = signal::read(HomePaths::voiceFile());
        QCOMPARE(take.format, SF_FORMAT_CAF | SF_FORMAT_PCM_16);
        QCOMPARE(take.sampleRate, 44100);
        QCOMPARE(take.channels, 2);
        QVERIFY2(std::abs(take.duration() - 5.0) <= 0.3, qPrintable(QString::number(take.duration())));
        const double musicShare = signal::shareOfPower(take, ComposerFixture::kMusicHz);
        const double voiceShare = signal::shareOfPower(take, kVoiceHz);
        // 3000 Hz is neither tone nor a multiple of one (2640 and 3080 are the nearest for 440,
        // 2500 and 3750 for 1250), so it measures the background.
        const double nothing = signal::shareOfPower(take, 3000);
        const QByteArray shares =
            QStringLiteral("music %1 voice %2 none %3").arg(musicShare).arg(voiceShare).arg(nothing).toUtf8();
        qInfo("%s", shares.constData());
        // The bounds differ because the music is played much more softly than the voice; it only
        // has to stand clear of the background bound of 0.001.
        QVERIFY2(musicShare > 0.003, shares.constData());
        QVERIFY2(voiceShare > 0.1, shares.constData());
        QVERIFY2(nothing < 0.001, shares.constData());
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(ComposerRoomTest)
#include "test_composer_room.moc"
