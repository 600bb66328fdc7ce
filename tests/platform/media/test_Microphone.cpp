// The desktop's microphone through the sound server while the server and its inputs come and
// go: a recording that cannot start says why and leaves no file; once there is a
// microphone the next recording of the same run hears it; one whose server goes away says so
// and keeps what it recorded.
#include "support/QuickExitTestMain.h"
#include "platform/media/AudioRecorder.h"
#include "support_pulse.h"
#include "support_signal.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

class MicrophoneTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    PrivatePulse m_pulse;

    QString target() const { return m_dir.filePath(QStringLiteral("voice.caf")); }

    std::unique_ptr<AudioRecorder> recorder()
    {
        QString error;
        auto made = AudioRecorder::create(target(), AudioRecorder::Settings{}, &error);
        if (!made)
            qWarning("%s", qPrintable(error));
        return made;
    }

    // A recording that fails to start, for `reason`, without leaving a file.
    void refused(RecordingFailure reason)
    {
        auto r = recorder();
        QVERIFY(r);
        QSignalSpy failed(r.get(), &AudioRecorder::failed);
        QSignalSpy finished(r.get(), &AudioRecorder::finishedRecording);
        QVERIFY(r->record());
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.at(0).at(0).value<RecordingFailure>(), reason);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY(!r->isRecording());
        QVERIFY(!QFile::exists(target()));
    }

    // A microphone that hears silence, as the default input.
    bool addMicrophone() const
    {
        return !m_pulse.run(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-source"),
                                                      QStringLiteral("source_name=microphone")})
                    .isEmpty()
               && !m_pulse.run(QStringLiteral("pactl"), {QStringLiteral("set-default-source"), QStringLiteral("microphone")})
                       .isEmpty();
    }

private slots:
    void initTestCase() { qputenv("PULSE_SERVER", m_pulse.socketAddress().toUtf8()); }

    void serverAndMicrophoneComeAndGo()
    {
        // No server at all.
        refused(RecordingFailure::NoSoundServer);

        // A server whose only input is the loudspeakers' monitor: no microphone.
        QVERIFY(m_pulse.start());
        refused(RecordingFailure::NoMicrophone);

        // A microphone appears: the next recording hears it, in the same run.
        QVERIFY(addMicrophone());
        auto r = recorder();
        QSignalSpy failed(r.get(), &AudioRecorder::failed);
        QVERIFY(r->record());
        QTRY_VERIFY_WITH_TIMEOUT(r->currentTime() > 0.5, 10000);

        // The server goes while it records: it says so, and what it heard stays.
        m_pulse.kill();
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.at(0).at(0).value<RecordingFailure>(), RecordingFailure::InputLost);
        QVERIFY(!r->isRecording());
        QVERIFY(signal::read(target()).duration() > 0.5);

        // A server that takes the connection but does not answer.
        QVERIFY(m_pulse.start());
        m_pulse.pause();
        refused(RecordingFailure::NoSoundServer);
        m_pulse.resume();

        // Back with a microphone: recording works again.
        QVERIFY(addMicrophone());
        QSignalSpy finished(r.get(), &AudioRecorder::finishedRecording);
        failed.clear();
        QVERIFY(r->record());
        QTRY_VERIFY_WITH_TIMEOUT(r->currentTime() > 0.5, 10000);
        r->stop();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(failed.isEmpty());
        QVERIFY(signal::read(target()).duration() > 0.5);
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(MicrophoneTest)
#include "test_Microphone.moc"
