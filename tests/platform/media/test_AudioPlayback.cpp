// Sounds decoded once and mixed: what each voice of the engine adds to the stream.
#include "platform/media/AudioMixer.h"
#include "platform/media/AudioPlayer.h"
#include "tools/art/Mp3Writer.h"
#include "platform/media/SoundCache.h"
#include "platform/media/SoundFile.h"
#include "resources/ResourcesInit.h"
#include "support_signal.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

using namespace platform;

namespace {
// A cached sound that is ready to mix.
std::shared_ptr<CachedSound> readySound(const QString &path)
{
    auto sound = SoundCache::shared().sound(path);
    SoundCache::shared().waitForDecoding();
    return sound;
}

MixerCommand command(MixerCommand::Kind kind, std::uint64_t voice)
{
    MixerCommand c;
    c.kind = kind;
    c.voice = voice;
    return c;
}
} // namespace

class AudioPlaybackTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_wav;   // 0.1 s, 1 kHz at half scale, stereo, 44.1 kHz
    QString m_slow;  // 0.5 s, mono, 22.05 kHz
    QString m_caf;   // 0.25 s, stereo
    QString m_mp3;   // 0.5 s, stereo

    QString file(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        miravelt_resources_init();
        m_wav = file(QStringLiteral("tone.wav"));
        m_slow = file(QStringLiteral("slow.wav"));
        m_caf = file(QStringLiteral("voice.caf"));
        m_mp3 = file(QStringLiteral("music.mp3"));
        QVERIFY(signal::writeSound(m_wav, signal::tone(1000, 0.5, 0.1), 2, 44100, SF_FORMAT_WAV));
        QVERIFY(signal::writeSound(m_slow, signal::tone(500, 0.5, 0.5, 1, 22050), 1, 22050, SF_FORMAT_WAV));
        QVERIFY(signal::writeSound(m_caf, signal::tone(700, 0.5, 0.25), 2, 44100, SF_FORMAT_CAF));
        QVERIFY(art::Mp3Writer::write(m_mp3, signal::tone(440, 0.5, 0.5), 2));
    }

    void decodesToTheEngineFormat_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("wav") << m_wav << 0.1 << 0.0;
        QTest::newRow("caf") << m_caf << 0.25 << 0.0;
        QTest::newRow("22 kHz mono, resampled") << m_slow << 0.5 << 0.002;
        QTest::newRow("mp3") << m_mp3 << 0.5 << 0.03;
        QTest::newRow("interface sound of the bundle") << QStringLiteral(":/bundle/页面切换按钮.mp3") << -1.0 << 0.0;
    }
    void decodesToTheEngineFormat()
    {
        QFETCH(QString, path);
        QFETCH(double, seconds);
        QFETCH(double, tolerance);
        const auto duration = soundFileDuration(path);
        QVERIFY(duration);
        const auto decoded = decodeSoundFile(path);
        QVERIFY(decoded);
        QCOMPARE(decoded->samples.size() % 2, size_t(0));
        QVERIFY(decoded->duration() > 0.05);
        if (seconds > 0) {
            QVERIFY2(std::abs(*duration - seconds) <= tolerance + 1e-9, qPrintable(QString::number(*duration)));
            QVERIFY2(std::abs(decoded->duration() - seconds) <= tolerance + 1e-9,
                     qPrintable(QString::number(decoded->duration())));
        }
        // Mono comes out on both channels, and a resampled tone keeps its loudness.
        const double level = signal::peak(decoded->samples.data(), decoded->frameCount());
        QVERIFY2(level > 0.05 && level < 0.99, qPrintable(QString::number(level)));
        if (path == m_slow) {
            for (size_t i = 0; i < decoded->samples.size(); i += 2)
                QCOMPARE(decoded->samples[i], decoded->samples[i + 1]);
            QVERIFY2(std::abs(level - 0.5) < 0.02, qPrintable(QString::number(level)));
        }
    }

    void somethingThatIsNotASoundHasNoPlayer()
    {
        const QString text = file(QStringLiteral("notes.mp3"));
        QFile out(text);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("not a sound at all, only text that happens to end in .mp3\n");
        out.close();
        QVERIFY(!soundFileDuration(text));
        QVERIFY(!AudioPlayer::create(text));
        QVERIFY(!AudioPlayer::create(file(QStringLiteral("missing.caf"))));
        QVERIFY(!AudioPlayer::create(QString()));
    }

    void eachFileIsDecodedOnceAndAChangedFileAgain()
    {
        const QString path = file(QStringLiteral("again.wav"));
        QVERIFY(signal::writeSound(path, signal::tone(300, 0.5, 0.1), 2, 44100, SF_FORMAT_WAV));
        const auto first = readySound(path);
        QCOMPARE(readySound(path), first);
        // The recording is rewritten in place: its next player must hear the new take.
        QTest::qWait(20);
        QVERIFY(signal::writeSound(path, signal::tone(300, 0.5, 0.3), 2, 44100, SF_FORMAT_WAV));
        const auto second = readySound(path);
        QVERIFY(second != first);
        QVERIFY(std::abs(second->samples()->duration() - 0.3) < 1e-6);
    }

    // Volume, loops, pause and resume, seeking, and cutting off: what the mixer writes.
    void mixerVoices()
    {
        const auto tone = readySound(m_wav); // 4410 frames
        const std::int64_t length = tone->samples()->frameCount();
        QCOMPARE(length, std::int64_t(4410));
        AudioMixer mixer;
        std::vector<std::int16_t> out(size_t(length) * 2);

        // Added voices are silent until played.
        MixerCommand add = command(MixerCommand::Kind::Add, 1);
        add.sound = tone;
        mixer.apply(add);
        mixer.mix(out.data(), length);
        QCOMPARE(signal::peak(out.data(), length), 0.0);

        // Volume 0.2 scales the half-scale tone to a tenth of full scale.
        MixerCommand volume = command(MixerCommand::Kind::SetVolume, 1);
        volume.volume = 0.2f;
        mixer.apply(volume);
        mixer.apply(command(MixerCommand::Kind::Play, 1));
        mixer.mix(out.data(), length / 2);
        QVERIFY(std::abs(signal::peak(out.data(), length / 2) - 0.1) < 0.002);

        // Paused, it keeps its place and resumes from there.
        mixer.apply(command(MixerCommand::Kind::Pause, 1));
        mixer.mix(out.data(), 100);
        QCOMPARE(signal::peak(out.data(), 100), 0.0);
        QCOMPARE(mixer.position(1), length / 2);
        mixer.apply(command(MixerCommand::Kind::Play, 1));
        mixer.mix(out.data(), length);
        // It ended half way through this block, rewound, and said so once.
        QVERIFY(!mixer.isPlaying(1));
        QCOMPARE(mixer.position(1), std::int64_t(0));
        auto events = mixer.takeEvents();
        QCOMPARE(events.size(), size_t(1));
        QCOMPARE(events[0].voice, std::uint64_t(1));
        QVERIFY(events[0].successfully);
        QCOMPARE(signal::peak(out.data() + length, length / 2), 0.0);

        // Two more loops: three times the sound, then the end.
        MixerCommand loops = command(MixerCommand::Kind::SetLoops, 1);
        loops.loops = 2;
        mixer.apply(loops);
        mixer.apply(command(MixerCommand::Kind::Play, 1));
        std::vector<std::int16_t> three(size_t(length) * 2 * 4);
        mixer.mix(three.data(), length * 4);
        QVERIFY(signal::peak(three.data() + (3 * length - 10) * 2, 10) > 0.05);
        QCOMPARE(signal::peak(three.data() + 3 * length * 2, length), 0.0);
        QCOMPARE(mixer.takeEvents().size(), size_t(1));

        // For ever: still playing after many lengths, and never an end.
        loops.loops = -1;
        mixer.apply(loops);
        mixer.apply(command(MixerCommand::Kind::Play, 1));
        for (int i = 0; i < 20; ++i)
            mixer.mix(out.data(), length);
        QVERIFY(mixer.isPlaying(1));
        QVERIFY(signal::peak(out.data(), length) > 0.05);
        QVERIFY(mixer.takeEvents().empty());

        // Seeking to 0 restarts it; two voices add up; removing one cuts it off at once.
        MixerCommand seek = command(MixerCommand::Kind::Seek, 1);
        seek.frame = 0;
        mixer.apply(seek);
        QCOMPARE(mixer.position(1), std::int64_t(0));
        MixerCommand second = command(MixerCommand::Kind::Add, 2);
        second.sound = tone;
        mixer.apply(second);
        mixer.apply(command(MixerCommand::Kind::Play, 2));
        mixer.mix(out.data(), length / 2);
        QVERIFY(std::abs(signal::peak(out.data(), length / 2) - 0.6) < 0.01); // 0.1 + 0.5 in phase
        mixer.apply(command(MixerCommand::Kind::Remove, 2));
        mixer.mix(out.data(), length / 4);
        QVERIFY(std::abs(signal::peak(out.data(), length / 4) - 0.1) < 0.002);
        QCOMPARE(mixer.voiceCount(), size_t(1));
    }

    void loudVoicesClipInsteadOfWrapping()
    {
        const QString path = file(QStringLiteral("loud.wav"));
        QVERIFY(signal::writeSound(path, signal::tone(1000, 0.9, 0.05), 2, 44100, SF_FORMAT_WAV));
        const auto loud = readySound(path);
        AudioMixer mixer;
        for (std::uint64_t id : {1, 2}) {
            MixerCommand add = command(MixerCommand::Kind::Add, id);
            add.sound = loud;
            mixer.apply(add);
            mixer.apply(command(MixerCommand::Kind::Play, id));
        }
        std::vector<std::int16_t> out(2205 * 2);
        mixer.mix(out.data(), 2205);
        // At the first crest both add to 1.8 of full scale: clipped, never a negative wrap.
        const auto crest = std::max_element(out.begin(), out.end());
        QCOMPARE(*crest, std::int16_t(32767));
        QVERIFY(out[size_t(11 * 2)] > 0); // a quarter period in: positive, at the top
    }

    void playerFollowsThePhonesPlayer()
    {
        auto player = AudioPlayer::create(m_caf);
        QVERIFY(player);
        QCOMPARE(player->path(), m_caf);
        QVERIFY(std::abs(player->duration() - 0.25) < 1e-6);
        QVERIFY(!player->isPlaying());
        player->setVolume(0.2f);
        QCOMPARE(player->volume(), 0.2f);
        player->setVolume(3.0f);
        QCOMPARE(player->volume(), 1.0f);
        player->setNumberOfLoops(-5);
        QCOMPARE(player->numberOfLoops(), -1);
        player->setNumberOfLoops(0);

        // Played once, it ends by itself and says so, with or without a sound server.
        QSignalSpy finished(player.get(), &AudioPlayer::finishedPlaying);
        QVERIFY(player->play());
        QVERIFY(player->isPlaying());
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(!player->isPlaying());

        // Stopped, it stays stopped; a player that goes away takes its sound with it.
        QVERIFY(player->play());
        player->stop();
        QVERIFY(!player->isPlaying());
        QVERIFY(!finished.wait(600));
        player->play();
        player.reset();
        QTest::qWait(400); // no call into a player that is gone
    }
};

QTEST_MAIN(AudioPlaybackTest)
#include "test_AudioPlayback.moc"
