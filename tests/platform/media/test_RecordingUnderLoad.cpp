// A long recording from the desktop's input while every core is busy: a tone that the sound
// server makes itself comes out whole, without a chunk lost or repeated, and the file is as
// long as the time recorded.
#include "support/MachineLoad.h"
#include "support/QuickExitTestMain.h"
#include "platform/media/AudioRecorder.h"
#include "support_pulse.h"
#include "support_signal.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

using namespace platform;

class RecordingUnderLoadTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    PrivatePulse m_pulse;

private slots:
    void initTestCase()
    {
        qputenv("PULSE_SERVER", m_pulse.socketAddress().toUtf8());
        QVERIFY(m_pulse.start());
    }

    void thirtySecondsOfAToneUnderLoad()
    {
        // A frequency whose period shares no factor with the sample rate: a splice anywhere
        // shows, whatever its length.
        constexpr double kToneHz = 1237;
        QVERIFY(!m_pulse.run(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
                                                       QStringLiteral("source_name=tone"), QStringLiteral("rate=44100"),
                                                       QStringLiteral("frequency=1237")})
                     .isEmpty());
        QVERIFY(!m_pulse.run(QStringLiteral("pactl"), {QStringLiteral("set-default-source"), QStringLiteral("tone")}).isEmpty());

        const QString target = m_dir.filePath(QStringLiteral("long.caf"));
        QString error;
        auto recorder = AudioRecorder::create(target, AudioRecorder::Settings{}, &error);
        QVERIFY2(recorder, qPrintable(error));

        MachineLoad load;
        QElapsedTimer recorded;
        qint64 recordedMs = 0;
        recorded.start();
        QSignalSpy finished(recorder.get(), &AudioRecorder::finishedRecording);
        QVERIFY(recorder->record());
        QTimer::singleShot(30000, Qt::PreciseTimer, recorder.get(), [&] {
            recordedMs = recorded.elapsed();
            recorder->stop();
        });
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);

        const signal::Recording take = signal::read(target);
        QCOMPARE(take.sampleRate, 44100);
        QCOMPARE(take.channels, 2);
        const double seconds = double(recordedMs) / 1000;
        const auto [first, end] = signal::soundingRange(take);
        const QByteArray facts = QStringLiteral("file %1 s for %2 s recorded; tone from %3 s to %4 s")
                                     .arg(take.duration()).arg(seconds).arg(first / 44100.0).arg(end / 44100.0)
                                     .toUtf8();
        qInfo("%s", facts.constData());
        // As long as the time between record and stop, to the length of a piece or two.
        QVERIFY2(std::abs(take.duration() - seconds) <= 0.1, facts.constData());
        // The tone from soon after the start to near the stop ...
        QVERIFY2(first < 44100 / 2 && end > std::int64_t((seconds - 0.5) * 44100), facts.constData());
        // ... and nothing lost, repeated or silenced in between.
        const std::vector<std::int64_t> breaks = signal::breaksInTone(take, kToneHz, first + 2, end);
        QStringList at;
        for (std::int64_t frame : breaks)
            at << QString::number(double(frame) / 44100, 'f', 3);
        QVERIFY2(breaks.empty(), qPrintable(QStringLiteral("the tone breaks at %1 s; %2").arg(at.join(QStringLiteral(", ")),
                                                                                         QString::fromUtf8(facts))));
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(RecordingUnderLoadTest)
#include "test_RecordingUnderLoad.moc"
