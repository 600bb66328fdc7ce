// The sound server comes and goes while the application plays: the application keeps
// working silently, plays again once the server is back, and says so once each way.
#include "platform/foundation/Log.h"
#include "platform/media/AudioEngine.h"
#include "platform/media/AudioPlayer.h"
#include "support_pulse.h"
#include "support_signal.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

#include <functional>

using namespace platform;

namespace {
bool waitUntil(const std::function<bool()> &condition, int milliseconds = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// The lines the developer log gained since the test began.
class CapturedLog
{
public:
    CapturedLog() : m_start(QFileInfo(platform::Log::filePath()).size()) {}
    QString text() const
    {
        QFile in(platform::Log::filePath());
        if (!in.open(QIODevice::ReadOnly) || !in.seek(m_start))
            return {};
        return QString::fromUtf8(in.readAll());
    }
    int count(const QString &needle) const { return int(text().count(needle)); }

private:
    qint64 m_start;
};
} // namespace

class AudioEngineTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    PrivatePulse m_pulse;
    QString m_short;

    // One short sound played to its end: the main thread hears that it ended.
    void playsToItsEnd()
    {
        auto player = AudioPlayer::create(m_short);
        QVERIFY(player);
        QSignalSpy finished(player.get(), &AudioPlayer::finishedPlaying);
        QVERIFY(player->play());
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
    }

    bool serverHasOurStream() const
    {
        return m_pulse.run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")})
            .contains(QStringLiteral("s16le 2ch 44100Hz"));
    }

private slots:
    void initTestCase()
    {
        qputenv("PULSE_SERVER", m_pulse.socketAddress().toUtf8());
        m_short = m_dir.filePath(QStringLiteral("tap.wav"));
        QVERIFY(signal::writeSound(m_short, signal::tone(880, 0.5, 0.15), 2, 44100, SF_FORMAT_WAV));
    }

    void serverComesAndGoes()
    {
        CapturedLog log;
        const QString missing = QStringLiteral("audio output: no sound server");
        const QString lost = QStringLiteral("audio output: sound server lost");
        const QString back = QStringLiteral("audio output: sound server is back");

        // No server at all: sounds play silently, to their end, and one line says why.
        playsToItsEnd();
        QVERIFY(!AudioEngine::shared().isStreaming());
        for (int i = 0; i < 50; ++i) // taps keep coming; the log stays quiet
            AudioPlayer::create(m_short)->play();
        QTest::qWait(1500); // past a reconnection attempt or two
        QCOMPARE(log.count(missing), 1);

        // The server arrives: the stream opens on it and the sounds are heard.
        QVERIFY(m_pulse.start());
        QVERIFY(waitUntil([] { return AudioEngine::shared().isStreaming(); }));
        QVERIFY(waitUntil([this] { return serverHasOurStream(); }));
        QCOMPARE(log.count(back), 1);
        playsToItsEnd();

        // Killed: silence again, one line, and nothing waits for the dead server.
        m_pulse.kill();
        QVERIFY(waitUntil([] { return !AudioEngine::shared().isStreaming(); }));
        playsToItsEnd();
        QCOMPARE(log.count(lost), 1);

        // Back again: heard again.
        QVERIFY(m_pulse.start());
        QVERIFY(waitUntil([] { return AudioEngine::shared().isStreaming(); }));
        QVERIFY(waitUntil([this] { return serverHasOurStream(); }));
        playsToItsEnd();

        // A server that stops answering holds up no call of the players.
        m_pulse.pause();
        for (int i = 0; i < 50; ++i) {
            auto player = AudioPlayer::create(m_short);
            player->setVolume(0.2f);
            player->setNumberOfLoops(-1);
            player->play();
            player->stop();
        }
        QTest::qWait(200);
        m_pulse.resume();
        playsToItsEnd();

        QCOMPARE(log.count(missing), 1);
        QCOMPARE(log.count(lost), 1);
        QCOMPARE(log.count(back), 2);
    }
};

QTEST_MAIN(AudioEngineTest)
#include "test_AudioEngine.moc"
