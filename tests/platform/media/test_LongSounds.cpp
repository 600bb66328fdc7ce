// Sounds far longer than anything held decoded: hours of sound in a few hundred kilobytes
// of FLAC, played as music and heard as the microphone. They are read a piece at a time as
// they play, so memory stays flat; a long sound plays, loops and seeks from its file exactly
// as its decoded samples would.
#include "platform/foundation/SerialQueue.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/SoundCache.h"
#include "platform/media/SoundFile.h"
#include "platform/media/SoundFileInput.h"
#include "platform/media/SoundStream.h"
#include "tools/art/Mp3Writer.h"
#include "support_signal.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

#include <functional>

using namespace platform;

namespace {
constexpr double kToneHz = 500;

// `hours` of 8 kHz mono FLAC, written a second at a time: ten seconds of a tone, then
// silence, which the format holds in next to nothing.
bool writeLongFlac(const QString &path, double hours)
{
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    const std::vector<std::int16_t> tone = signal::tone(kToneHz, 0.5, 1.0, 1, 8000);
    const std::vector<std::int16_t> silence(8000);
    bool ok = true;
    for (long i = 0; ok && i < long(hours * 3600); ++i)
        ok = sf_writef_short(file, (i < 10 ? tone : silence).data(), 8000) == 8000;
    return sf_close(file) == 0 && ok;
}

// Resident memory of the process in MiB.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The most the resident memory grew over its value at the start while `until` was false
// (sampled every 20 ms, for at most `milliseconds`).
double growthWhile(const std::function<bool()> &until, int milliseconds)
{
    const double before = residentMiB();
    double most = before;
    QElapsedTimer clock;
    clock.start();
    while (!until() && clock.elapsed() < milliseconds) {
        QTest::qWait(20);
        most = std::max(most, residentMiB());
    }
    return most - before;
}

// Reads `frames` frames from a stream, waiting for its reader, the ends of the file marked.
std::vector<std::int16_t> readStream(SoundStream &stream, std::int64_t frames, std::vector<std::int64_t> *ends)
{
    std::vector<std::int16_t> out(size_t(frames) * 2);
    std::int64_t done = 0;
    QElapsedTimer clock;
    clock.start();
    while (done < frames && clock.elapsed() < 20000) {
        bool end = false;
        const std::int64_t n = stream.read(out.data() + done * 2, std::min<std::int64_t>(frames - done, 1000), &end);
        done += n;
        if (end)
            ends->push_back(done);
        else if (n == 0)
            QThread::msleep(2);
        if (stream.framesAhead() > SoundStream::kAheadFrames + 8192)
            return {}; // holds more than its bound
    }
    out.resize(size_t(done) * 2);
    return out;
}
} // namespace

class LongSoundsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_long; // two hours
    SerialQueue m_queue{QStringLiteral("test streaming")};

    QString file(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        m_long = file(QStringLiteral("long.flac"));
        QVERIFY(writeLongFlac(m_long, 2.0));
        qInfo("two hours of sound in %lld bytes", QFileInfo(m_long).size());
    }

    // Decoded whole this would be 1.3 GB. As music it plays at once, for as long as the file
    // says, and memory stays where it was.
    void longMusicPlaysWithoutGrowing()
    {
        auto player = AudioPlayer::create(m_long);
        QVERIFY(player);
        QVERIFY(std::abs(player->duration() - 7200) < 1);
        QSignalSpy finished(player.get(), &AudioPlayer::finishedPlaying);
        player->setVolume(0.2f);
        player->setNumberOfLoops(-1);
        QVERIFY(player->play());
        const double growth = growthWhile([] { return false; }, 3000);
        qInfo("resident memory grew %.1f MiB while it played", growth);
        QVERIFY2(growth < 48, qPrintable(QString::number(growth)));
        QVERIFY(player->isPlaying());
        QVERIFY(finished.isEmpty());
    }

    // Heard as the microphone, the file is read as it is recorded: the recording holds the
    // tone and memory does not grow with the file.
    void longMicrophoneFileIsReadAsItIsHeard()
    {
        const QString target = file(QStringLiteral("voice.caf"));
        QString error;
        auto recorder = AudioRecorder::create(target, AudioRecorder::Settings{}, &error,
                                              std::make_unique<SoundFileInput>(m_long));
        QVERIFY2(recorder, qPrintable(error));
        QSignalSpy failed(recorder.get(), &AudioRecorder::failed);
        QVERIFY(recorder->record());
        const double growth = growthWhile([&] { return recorder->currentTime() > 1.5; }, 10000);
        QSignalSpy finished(recorder.get(), &AudioRecorder::finishedRecording);
        recorder->stop();
        QVERIFY(finished.wait(10000));
        qInfo("resident memory grew %.1f MiB while it recorded", growth);
        QVERIFY(failed.isEmpty());
        QVERIFY2(growth < 48, qPrintable(QString::number(growth)));
        const signal::Recording take = signal::read(target);
        QVERIFY2(take.duration() > 1.4, qPrintable(QString::number(take.duration())));
        // The tone (0.5 for the tone alone), with at most the tail that was still on its way
        // at the stop silent.
        QVERIFY(signal::shareOfPower(take, kToneHz) > 0.3);
    }

    // A stream hands over exactly the decoded samples: on and on through the file's end into
    // its beginning again (the end marked where it falls), and from wherever it is sought (to
    // the frame at the engine's rate; near it for a file that is resampled).
    void streamIsTheDecodedSound_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("resampled");
        const QString wav = file(QStringLiteral("tone.wav"));
        const QString flac = file(QStringLiteral("slow.flac"));
        const QString mp3 = file(QStringLiteral("music.mp3"));
        QVERIFY(signal::writeSound(wav, signal::tone(700, 0.5, 0.7), 2, 44100, SF_FORMAT_WAV));
        QVERIFY(signal::writeSound(flac, signal::tone(300, 0.5, 1.3, 1, 8000), 1, 8000, SF_FORMAT_FLAC));
        QVERIFY(art::Mp3Writer::write(mp3, signal::tone(440, 0.5, 0.9), 2));
        QTest::newRow("44.1 kHz stereo") << wav << false;
        QTest::newRow("8 kHz mono, resampled") << flac << true;
        QTest::newRow("mp3") << mp3 << false;
    }
    void streamIsTheDecodedSound()
    {
        QFETCH(QString, path);
        QFETCH(bool, resampled);
        const auto decoded = decodeSoundFile(path);
        QVERIFY(decoded);
        const std::int64_t length = decoded->frameCount();
        auto stream = SoundStream::open(path, m_queue);

        std::vector<std::int64_t> ends;
        const std::vector<std::int16_t> heard = readStream(*stream, length * 5 / 2, &ends);
        QCOMPARE(std::int64_t(heard.size()), length * 5 / 2 * 2);
        QCOMPARE(ends, (std::vector<std::int64_t>{length, 2 * length}));
        for (std::int64_t i = 0; i < length * 5 / 2; ++i) {
            const std::int64_t at = i % length;
            if (heard[size_t(2 * i)] != decoded->samples[size_t(2 * at)]
                || heard[size_t(2 * i + 1)] != decoded->samples[size_t(2 * at + 1)])
                QFAIL(qPrintable(QStringLiteral("frame %1 differs").arg(i)));
        }
        QCOMPARE(stream->position(), length / 2);

        const std::int64_t from = length / 3;
        stream->seek(from);
        QCOMPARE(stream->position(), from);
        ends.clear();
        const std::vector<std::int16_t> after = readStream(*stream, 1000, &ends);
        QCOMPARE(after.size(), size_t(2000));
        if (resampled)
            QVERIFY(signal::peak(after.data() + 200, 800) > 0.4);
        else
            QVERIFY(std::equal(after.begin(), after.end(), decoded->samples.begin() + from * 2));
        QVERIFY(!stream->failed());
    }

    // Through the mixer: a streamed voice loops as often as it is told, ends once with its
    // event, and starts over at the next play.
    void mixerLoopsAStreamedVoice()
    {
        const QString path = file(QStringLiteral("loop.wav"));
        QVERIFY(signal::writeSound(path, signal::tone(1000, 0.5, 0.2), 2, 44100, SF_FORMAT_WAV));
        auto sound = std::make_shared<CachedSound>(path, *readSoundFileInfo(path));
        sound->finishAsStreamed(); // as a long one would be
        const std::int64_t length = 8820;

        AudioMixer mixer;
        MixerCommand add;
        add.kind = MixerCommand::Kind::Add;
        add.voice = 1;
        add.sound = sound;
        mixer.apply(add);
        MixerCommand loops;
        loops.kind = MixerCommand::Kind::SetLoops;
        loops.voice = 1;
        loops.loops = 1;
        mixer.apply(loops);
        MixerCommand play;
        play.kind = MixerCommand::Kind::Play;
        play.voice = 1;
        mixer.apply(play);

        // Mixed in small blocks, with time for the reader; silence while it has not caught up.
        std::vector<std::int16_t> block(441 * 2);
        std::int64_t heard = 0;
        QElapsedTimer clock;
        clock.start();
        while (mixer.isPlaying(1) && clock.elapsed() < 10000) {
            const std::int64_t before = mixer.position(1);
            mixer.mix(block.data(), 441);
            const std::int64_t after = mixer.position(1);
            heard += after >= before ? after - before : length - before + after;
            QThread::msleep(1);
        }
        QVERIFY(!mixer.isPlaying(1));
        QCOMPARE(heard, 2 * length); // once and one loop
        const std::vector<MixerEvent> events = mixer.takeEvents();
        QCOMPARE(events.size(), size_t(1));
        QVERIFY(events[0].successfully);
        QCOMPARE(mixer.position(1), std::int64_t(0));
    }
};

QTEST_MAIN(LongSoundsTest)
#include "test_LongSounds.moc"
