// Recording linear PCM into CAF with the level meter, from a sound file heard as a
// microphone (the same recorder runs on the desktop's microphone in test_Room).
#include "support/QuickExitTestMain.h"
#include "support/ThreadIo.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/SoundFileInput.h"
#include "support_signal.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

#include <cmath>

using namespace platform;

namespace {
// Gives back null when the settings are refused, and drops the error text, so callers check the
// pointer. Metering is switched on here because with it off the meter reads silence. The recorder
// takes ownership of the file input that stands in for the microphone.
std::unique_ptr<AudioRecorder> recorderOn(const QString &target, const QString &microphone, int channels = 2)
{
    AudioRecorder::Settings settings;
    settings.numberOfChannels = channels;
    QString error;
    auto recorder = AudioRecorder::create(target, settings, &error, std::make_unique<SoundFileInput>(microphone));
    if (recorder)
        recorder->setMeteringEnabled(true);
    return recorder;
}

// Records for `milliseconds` of a timer started with the recording, until the file is complete.
void recordFor(AudioRecorder &recorder, int milliseconds)
{
    QSignalSpy finished(&recorder, &AudioRecorder::finishedRecording);
    QVERIFY(recorder.prepareToRecord());
    QVERIFY(recorder.record());
    QVERIFY(recorder.isRecording());
    QTimer stop;
    stop.setSingleShot(true);
    stop.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stop, &QTimer::timeout, &recorder, [&recorder] { recorder.stop(); });
    stop.start(milliseconds);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, milliseconds + 10000);
    QVERIFY(!recorder.isRecording() && !recorder.isFinishing());
}
} // namespace

class AudioRecorderTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString file(const QString &name) const { return m_dir.filePath(name); }
    QString microphone(double amplitude, double frequency = 1000)
    {
        // The name carries both parameters, as in mic-0.5-700.wav, so tests asking for the same
        // tone share one file and different tones never collide.
        const QString path = file(QStringLiteral("mic-%1-%2.wav").arg(amplitude).arg(frequency));
        if (!QFile::exists(path))
            signal::writeSound(path, signal::tone(frequency, amplitude, 1.0), 2, 44100, SF_FORMAT_WAV);
        return path;
    }

private slots:
    void refusesWhatItCannotRecord_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("channels");
        // Each row spoils one setting and keeps the other acceptable, so a refusal can be pinned
        // on that setting.
        QTest::newRow("48 kHz") << 48000.0 << 2;
        QTest::newRow("no channel") << 44100.0 << 0;
        QTest::newRow("six channels") << 44100.0 << 6;
    }
    void refusesWhatItCannotRecord()
    {
        QFETCH(double, rate);
        QFETCH(int, channels);
        QString error;
        AudioRecorder::Settings settings{rate, channels};
        // The microphone file is a good one, which leaves the settings as the only reason to
        // refuse.
        QVERIFY(!AudioRecorder::create(file(QStringLiteral("x.caf")), settings, &error,
                                       std::make_unique<SoundFileInput>(microphone(0.5))));
        QVERIFY(!error.isEmpty());
    }

    void writesACompleteCafFile()
    {
        // Nothing here creates the two folders under the temporary directory, so the take succeeds
        // only if the recorder makes them.
        const QString target = file(QStringLiteral("Library/Caches/tmp_audio.caf"));
        auto recorder = recorderOn(target, microphone(0.5, 700));
        QVERIFY(recorder);
        QSignalSpy finished(recorder.get(), &AudioRecorder::finishedRecording);
        recordFor(*recorder, 1500);
        QCOMPARE(finished.size(), 1);

        // The file is closed and whole when it is said to be: CAF, 16-bit PCM, 44.1 kHz, two channels.
        const signal::Recording take = signal::read(target);
        QCOMPARE(take.format, SF_FORMAT_CAF | SF_FORMAT_PCM_16);
        QCOMPARE(take.sampleRate, 44100);
        QCOMPARE(take.channels, 2);
        QVERIFY2(std::abs(take.duration() - 1.5) < 0.1, qPrintable(QString::number(take.duration())));
        QCOMPARE(recorder->currentTime(), take.duration());
        // A pure tone scores 0.5 on this measure, so 0.45 leaves little room for gaps or noise.
        QVERIFY(signal::shareOfPower(take, 700) > 0.45);

        // A second recording replaces the first one's file.
        recordFor(*recorder, 500);
        const double second = signal::read(target).duration();
        // Appending would give about 2.0 s and a leftover first take 1.5 s; both exceed the upper
        // bound.
        QVERIFY2(second < 1.0 && second > 0.2, qPrintable(QString::number(second)));
    }

    // The file is written off the main thread, which draws the screen: from record to the
    // complete file it writes next to nothing of its own (the file takes 176 KB a second).
    void theMainThreadWritesNoneOfTheFile()
    {
        const QString target = file(QStringLiteral("off-main.caf"));
        auto recorder = recorderOn(target, microphone(0.5, 700));
        QVERIFY(recorder);
        const ThreadIo before = ThreadIo::mainThread();
        if (!before.known())
            QSKIP("the kernel does not count what a thread writes");
        recordFor(*recorder, 1500);
        const qint64 written = ThreadIo::mainThread().written - before.written;
        const double seconds = signal::read(target).duration();
        const QByteArray facts = QStringLiteral("main thread wrote %1 bytes; the file holds %2 s").arg(written).arg(seconds).toUtf8();
        qInfo("%s", facts.constData());
        QVERIFY2(seconds > 1.4, facts.constData());
        QVERIFY2(written < 16 * 1024, facts.constData());
    }

    void monoRecordingMixesTheInput()
    {
        const QString target = file(QStringLiteral("mono.caf"));
        auto recorder = recorderOn(target, microphone(0.5, 700), 1);
        QVERIFY(recorder);
        recordFor(*recorder, 400);
        const signal::Recording take = signal::read(target);
        QCOMPARE(take.channels, 1);
        // The tone, with at most the tail that was still on its way at the stop silent.
        QVERIFY(signal::shareOfPower(take, 700) > 0.25);
    }

    // The meter: 20·log10 of the RMS against full scale, as the level bar reads it.
    void metersAveragePower_data()
    {
        QTest::addColumn<double>("amplitude");
        QTest::addColumn<double>("decibels");
        // A sine's RMS is its amplitude over √2: 20·log10(0.707) is -3.01, and halving the
        // amplitude takes off another 6.02.
        QTest::newRow("full scale sine") << 1.0 << -3.01;
        QTest::newRow("half") << 0.5 << -9.03;
        QTest::newRow("a hundredth") << 0.01 << -43.01;
        // The logarithm of zero has no finite value, so the meter has a floor.
        QTest::newRow("silence") << 0.0 << -160.0;
    }
    void metersAveragePower()
    {
        QFETCH(double, amplitude);
        QFETCH(double, decibels);
        auto recorder = recorderOn(file(QStringLiteral("meter.caf")), microphone(amplitude));
        QVERIFY(recorder);
        QCOMPARE(recorder->averagePowerForChannel(0), AudioRecorder::kMinimumPower);
        QVERIFY(recorder->record());
        QTRY_VERIFY(recorder->currentTime() > 0.2);
        // The powers read below are those taken by this call, so it must follow the wait for
        // sound.
        recorder->updateMeters();
        const float power = recorder->averagePowerForChannel(0);
        QVERIFY2(std::abs(power - decibels) < 0.1, qPrintable(QString::number(power)));
        // Equality is allowed because in silence peak and average both sit at the floor.
        QVERIFY(recorder->peakPowerForChannel(0) >= power);
        // Channel 1 is there; a channel the file does not have reads as silence.
        QVERIFY(std::abs(recorder->averagePowerForChannel(1) - decibels) < 0.1);
        QCOMPARE(recorder->averagePowerForChannel(2), AudioRecorder::kMinimumPower);
        // Without metering the meter reads silence.
        recorder->setMeteringEnabled(false);
        QCOMPARE(recorder->averagePowerForChannel(0), AudioRecorder::kMinimumPower);
        recorder->stop();
    }

    void aRecorderThatGoesWhileRecordingLeavesAReadableFile()
    {
        const QString target = file(QStringLiteral("left.caf"));
        auto recorder = recorderOn(target, microphone(0.5));
        QVERIFY(recorder->record());
        QTRY_VERIFY(recorder->currentTime() > 0.3);
        recorder.reset();
        // The writer closes the file on its own; chunks still on their way find no recorder.
        QTRY_VERIFY(signal::read(target).duration() > 0.3);
        QCOMPARE(signal::read(target).channels, 2);
    }

    void aMissingMicrophoneFileStopsTheRecording()
    {
        auto recorder = recorderOn(file(QStringLiteral("none.caf")), file(QStringLiteral("no-such-microphone.wav")));
        QSignalSpy failed(recorder.get(), &AudioRecorder::failed);
        QSignalSpy finished(recorder.get(), &AudioRecorder::finishedRecording);
        QVERIFY(recorder->record());
        QVERIFY(failed.wait(5000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY(!recorder->isRecording());
        QCOMPARE(recorder->currentTime(), 0.0);
        // It says why, and leaves no file without a sound in it.
        QCOMPARE(failed.at(0).at(0).value<RecordingFailure>(), RecordingFailure::UnreadableFile);
        QVERIFY(!QFile::exists(file(QStringLiteral("none.caf"))));
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(AudioRecorderTest)
#include "test_AudioRecorder.moc"
