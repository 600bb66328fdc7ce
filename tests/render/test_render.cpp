/*
 * Renders whole videos from pictures and a CAF voice and checks the exported files with ffprobe,
 * decoded frames and frame hashes. A typical test writes the voice to HomePaths::voiceFile(),
 * calls render(), which drives a RenderSession until it reports, and compares the decoded frames
 * with the pictures by frame number. Two tests go round that helper: one destroys a session in
 * mid-render, the other records with THCapture and calls THCaptureUtilities::mergeVideo() itself.
 * They share the home and the album path that init() sets afresh, and the voice has to be in place
 * before a render starts.
 */
#include "app/shared/HomePaths.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/media/PhotoAlbum.h"
#include "render/RenderSession.h"
#include "render/THCapture.h"
#include "render/THCaptureUtilities.h"
#include "support/ThreadIo.h"
#include "support_media.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cmath>
#include <optional>

using platform::PictureList;

namespace {

// The digest in hex, or an empty array when the file cannot be opened.
QByteArray sha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

double number(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString().toDouble();
}

// Checks frame k (at k / 30 s) against picture floor(k / 6) mod N, or `last` from frame
// `holdFrom` on.
void verifyFrames(const QList<QImage> &frames, const QList<QImage> &pictures, int holdFrom = -1, int last = -1)
{
    // An empty list passes this loop, so callers compare the number of frames first. A failing
    // check returns from this helper only: the test is marked as failed, but its caller goes on.
    for (int k = 0; k < frames.size(); ++k) {
        // A picture of 0.2 s covers 6 frames at 30 fps. With 4 pictures, frame 17 gives 17 / 6 =
        // 2, picture 2, and frame 25 gives 25 / 6 = 4, which wraps to picture 0. The default
        // holdFrom of -1 lets the pictures loop to the end.
        const int expected = holdFrom >= 0 && k >= holdFrom ? last : (k / 6) % int(pictures.size());
        double difference = 0;
        const int shown = testmedia::closestPicture(frames.at(k), pictures, &difference);
        QVERIFY2(shown == expected && difference < 8.0,
                 qPrintable(QStringLiteral("frame %1 shows picture %2 (difference %3), expected %4")
                                .arg(k)
                                .arg(shown)
                                .arg(difference)
                                .arg(expected)));
    }
}

// The frame hashes of the file's sound (its second stream).
QStringList soundHashes(const QString &path)
{
    // Each line begins with its stream number. Without the video lines, two files can be compared
    // by their sound alone, whatever their pictures were encoded to.
    QStringList lines = testmedia::frameHashes(path);
    lines.removeIf([](const QString &line) { return !line.startsWith(QLatin1String("1,")); });
    return lines;
}

} // namespace

class TestRender : public QObject
{
    Q_OBJECT

private slots:
    // Each test and data row gets its own home, and the old one is deleted when m_home is
    // replaced. The album is only named here, not created, so a test can tell whether a render put
    // something there.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        platform::HomeDirectory::setPath(m_home->path());
        QDir().mkpath(platform::HomeDirectory::libraryCaches());
        m_album = m_home->filePath(QStringLiteral("album"));
    }

    // From a 10 s voice the fast render exports a 10 s QuickTime file made for streaming:
    // H.264 320 x 480 at 30 fps showing picture floor(t / 0.2) mod N, and the voice in AAC.
    // It replaces an earlier file of its name and lands in the album.
    void tenSecondVoiceMakesTheGreetingVideo()
    {
        QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 10.0));
        const QString name = QStringLiteral("0123456789ABCDEF0123456789ABCDEF.mp4");
        const QString exportPath = HomePaths::exportedVideo(name);
        {
            // Closed at the end of the block, so the render finds a finished file under its own
            // name. Text left over from it would fail the probe below.
            QFile earlier(exportPath);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier export");
        }
        const QList<QImage> pictures = testmedia::distinctPictures(7);
        const ExportResult result = render(pictures, name, RenderPace::Fast);

        QCOMPARE(int(result.outcome), int(ExportResult::Outcome::Saved));
        QCOMPARE(result.exportPath, exportPath);
        QCOMPARE(QFileInfo(result.albumPath).absolutePath(), QDir(m_album).absolutePath());
        QCOMPARE(QFileInfo(result.albumPath).fileName(), name);
        // Equal digests mean that the album holds the exported bytes themselves, not a second
        // encoding.
        QCOMPARE(sha256(result.albumPath), sha256(exportPath));

        const QJsonObject info = testmedia::probe(exportPath);
        const QJsonObject format = info.value(QStringLiteral("format")).toObject();
        const QJsonObject video = testmedia::firstStream(info, QStringLiteral("video"));
        const QJsonObject audio = testmedia::firstStream(info, QStringLiteral("audio"));
        QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
        QCOMPARE(video.value(QStringLiteral("width")).toInt(), 320);
        QCOMPARE(video.value(QStringLiteral("height")).toInt(), 480);
        // avg_frame_rate is the number of frames over the duration, so it matches the nominal rate
        // only when no frame is missing or held too long.
        QCOMPARE(video.value(QStringLiteral("r_frame_rate")).toString(), QStringLiteral("30/1"));
        QCOMPARE(video.value(QStringLiteral("avg_frame_rate")).toString(), QStringLiteral("30/1"));
        QCOMPARE(audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
        QCOMPARE(info.value(QStringLiteral("streams")).toArray().size(), 2);
        // One frame, 0.033 s, is the slack. AAC comes in packets of 1024 samples, 0.023 s at 44100
        // Hz, so the sound need not end on a frame's edge.
        QVERIFY2(std::abs(number(format, "duration") - 10.0) <= 1.0 / 30, qPrintable(format.value("duration").toString()));
        QVERIFY(std::abs(number(video, "duration") - 10.0) <= 1.0 / 30);
        QVERIFY(std::abs(number(audio, "duration") - 10.0) <= 1.0 / 30);
        // A brand has four characters, so "qt" is filled up with two blanks. The container is
        // QuickTime although the name ends in .mp4.
        QCOMPARE(format.value(QStringLiteral("tags")).toObject().value(QStringLiteral("major_brand")).toString(),
                 QStringLiteral("qt  "));
        const QStringList boxes = testmedia::topLevelBoxes(exportPath);
        // The index (moov) ahead of the media data (mdat) lets a player start before it has the
        // whole file.
        QVERIFY2(boxes.contains(QStringLiteral("moov")) && boxes.contains(QStringLiteral("mdat")) &&
                     boxes.indexOf(QStringLiteral("moov")) < boxes.indexOf(QStringLiteral("mdat")),
                 qPrintable(boxes.join(QLatin1Char(' '))));

        const QList<QImage> frames = testmedia::decodeFrames(exportPath);
        // 10 s at 30 fps. Seven pictures take 42 frames a round, so the list is shown a little
        // over seven times.
        QCOMPARE(frames.size(), 300);
        verifyFrames(frames, pictures);
        frames.first().save(m_home->filePath(QStringLiteral("frame0.png")));
    }

    // The paced render (one frame per 0.1 s, stopped at the voice + 3.5 s, then cut and
    // exported) and the fast one (one pass from the pictures) show the same pictures at the
    // same times, with the very same sound.
    void bothPacesMakeTheSameVideo()
    {
        QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 2.0));
        const QList<QImage> pictures = testmedia::distinctPictures(3);
        const QString pacedName = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA.mp4");
        const QString fastName = QStringLiteral("BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.mp4");
        int pacedFrames = 0;
        const ExportResult paced = render(pictures, pacedName, RenderPace::Paced, &pacedFrames);
        const ExportResult fast = render(pictures, fastName, RenderPace::Fast);
        QVERIFY(paced.savedToAlbum());
        QVERIFY(fast.savedToAlbum());
        // The 2 s voice takes 2 / 0.2 = 10 recorded pictures. With more than that, the recording
        // is longer than the voice, so the export has something to cut and no last picture to
        // hold.
        QVERIFY2(pacedFrames > 10, qPrintable(QString::number(pacedFrames)));

        const QList<QImage> pacedVideo = testmedia::decodeFrames(paced.exportPath);
        const QList<QImage> fastVideo = testmedia::decodeFrames(fast.exportPath);
        QCOMPARE(pacedVideo.size(), 60);
        QCOMPARE(fastVideo.size(), 60);
        verifyFrames(pacedVideo, pictures);
        verifyFrames(fastVideo, pictures);
        const QStringList pacedSound = soundHashes(paced.exportPath);
        // 2 s at 44100 Hz are 88200 samples, about 86 AAC packets of 1024. The check also keeps
        // the comparison below from passing on two empty lists.
        QVERIFY(pacedSound.size() > 80);
        QCOMPARE(soundHashes(fast.exportPath), pacedSound);
    }

    void fastVideoLastsAsLongAsTheVoice_data()
    {
        QTest::addColumn<double>("voiceSeconds");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<int>("frames");
        // 0.1 s is 3 frames, half of the 6 that the first picture would fill.
        QTest::newRow("shorter than one picture") << 0.1 << QSize(320, 480) << 3;
        // 1.01 s is 30.3 frames, rounded up to 31 so that the end of the voice still has a
        // picture.
        QTest::newRow("ends between two frames, small pictures") << 1.01 << QSize(160, 240) << 31;
    }

    // The fast render covers the voice with whole frames and no more, whatever its length,
    // and stretches pictures of another size over the whole frame.
    void fastVideoLastsAsLongAsTheVoice()
    {
        QFETCH(double, voiceSeconds);
        QFETCH(QSize, pictureSize);
        QFETCH(int, frames);
        QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), voiceSeconds));
        const QList<QImage> pictures = testmedia::distinctPictures(4, pictureSize);
        const ExportResult result = render(pictures, QStringLiteral("EDGE.mp4"), RenderPace::Fast);
        QVERIFY(result.savedToAlbum());
        const QJsonObject info = testmedia::probe(result.exportPath);
        const QJsonObject audio = testmedia::firstStream(info, QStringLiteral("audio"));
        // For the 1.01 s voice, 31 frames last 1.033 s, which is 0.023 s too long and still within
        // one frame.
        QVERIFY2(std::abs(number(info.value(QStringLiteral("format")).toObject(), "duration") - voiceSeconds) <= 1.0 / 30,
                 qPrintable(info.value(QStringLiteral("format")).toObject().value("duration").toString()));
        QVERIFY(std::abs(number(audio, "duration") - voiceSeconds) <= 1.0 / 30);
        const QList<QImage> decoded = testmedia::decodeFrames(result.exportPath);
        QCOMPARE(decoded.size(), frames);
        verifyFrames(decoded, pictures);
    }

    // A picture that is missing from the list leaves the one before it on screen in the fast
    // render; a missing first picture shows black.
    void fastVideoPassesOverMissingPictures()
    {
        QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 0.8));
        const QList<QImage> distinct = testmedia::distinctPictures(2);
        // Same size and format as the decoded frames, which a comparison pixel by pixel needs.
        QImage black(320, 480, QImage::Format_RGB32);
        black.fill(Qt::black);
        // Null images stand for the missing pictures. 0.8 s shows each of the four entries once,
        // with gaps at the first and the third.
        const ExportResult result =
            render({QImage(), distinct[0], QImage(), distinct[1]}, QStringLiteral("GAPS.mp4"), RenderPace::Fast);
        QVERIFY(result.savedToAlbum());
        const QList<QImage> decoded = testmedia::decodeFrames(result.exportPath);
        QCOMPARE(decoded.size(), 24);
        // Black comes first, so the real pictures move up by one: distinct[1] is candidate 2.
        const QList<QImage> candidates = {black, distinct[0], distinct[1]};
        const int expected[] = {0, 1, 1, 2}; // by picture time (6 frames each)
        for (int k = 0; k < decoded.size(); ++k) {
            double difference = 0;
            const int shown = testmedia::closestPicture(decoded.at(k), candidates, &difference);
            // Frames 12 to 17 look at expected[2], the second gap, where distinct[0] has to stay
            // on screen. The 24 frames checked above keep k / 6 at 3 or below.
            QVERIFY2(shown == expected[k / 6] && difference < 8.0,
                     qPrintable(QStringLiteral("frame %1 shows %2 (difference %3)").arg(k).arg(shown).arg(difference)));
        }
    }

    // Leaving while the fast render runs stops it: nothing more is reported, and neither a
    // half-written video nor an album copy stays behind.
    void leavingStopsTheFastRender()
    {
        QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 30.0)); // the longest voice
        const QString exportPath = HomePaths::exportedVideo(QStringLiteral("LEFT.mp4"));
        // Declared outside the block, so that the slot's reference outlives the session.
        bool reported = false;
        {
            // The end of this block destroys the session while it renders, which is what leaving
            // means here.
            RenderSession session(std::make_shared<PictureList>(testmedia::distinctPictures(7)),
                                  HomePaths::voiceFile(), QStringLiteral("LEFT.mp4"), RenderPace::Fast,
                                  nullptr, platform::PhotoAlbum(m_album));
            connect(&session, &RenderSession::finished, this, [&] { reported = true; });
            session.start();
            // Left as soon as the first frames are in.
            QElapsedTimer waited;
            waited.start();
            // This sleeps without running the event loop, so progress() has to move on another
            // thread, and no finished signal queued to this one can arrive meanwhile.
            while (session.progress() == 0.0 && waited.elapsed() < 20000)
                QThread::msleep(1);
            QVERIFY(session.progress() > 0.0 && session.progress() < 1.0);
        }
        // The file may go a little after the session does, so its removal is polled for. The
        // further 300 ms run the event loop, to let a late signal or a file written again show up.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(exportPath), 10000);
        QTest::qWait(300);
        QVERIFY(!reported);
        QVERIFY(!QFileInfo::exists(exportPath));
        QVERIFY(!QDir(m_album).exists() || QDir(m_album).isEmpty());
    }

    // A silent video shorter than the voice: its last picture stays to the voice's end.
    void shortSilentVideoKeepsItsLastPicture()
    {
        QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 2.0));
        const QList<QImage> pictures = testmedia::distinctPictures(4);
        struct Recorder : THCaptureDelegate
        {
            // Atomic because the report comes from the writer's queue while the main thread polls
            // it. Either report ends the wait.
            std::atomic<bool> done{false};
            void recordingFinished(const QString &) override { done = true; }
            void recordingFaild(const QString &) override { done = true; }
        } recorder;
        // Declared after the recorder and so destroyed before it: the delegate pointer stays valid
        // as long as the capture lives.
        THCapture capture(std::make_shared<PictureList>(pictures));
        capture.setDelegate(&recorder);
        capture.setFrameCount(3); // 0.6 s of a 2 s voice
        capture.startRecording();
        QTRY_VERIFY_WITH_TIMEOUT(recorder.done.load(), 20000);

        // The callback writes here by reference, so this has to live until the wait below is over.
        std::optional<ExportResult> result;
        QObject context;
        THCaptureUtilities::mergeVideo(
            HomePaths::silentVideo(), HomePaths::voiceFile(), QStringLiteral("SHORT.mp4"),
            [&](const ExportResult &r) { result = r; }, &context, platform::PhotoAlbum(m_album));
        // Reads by the main thread are counted across the wait, while the merge and the album's
        // work go on.
        const ThreadIo before = ThreadIo::mainThread();
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 30000);
        const ThreadIo after = ThreadIo::mainThread();
        QVERIFY(result->savedToAlbum());
        // The album's look at the exported file reads it, and not on the main thread.
        const ThreadIo lookFrom = ThreadIo::current();
        // One look made on this thread on purpose, to measure how much it reads.
        QVERIFY(platform::PhotoAlbum::videoAtPathIsCompatibleWithSavedPhotosAlbum(result->exportPath));
        const qint64 look = ThreadIo::current().read - lookFrom.read;
        // Less than half a look leaves room for small unrelated reads, yet a whole look on the
        // main thread would exceed it. Without known counters there is nothing to compare.
        if (before.known())
            QVERIFY2(after.read - before.read < look / 2,
                     qPrintable(QStringLiteral("main %1, the look %2").arg(after.read - before.read).arg(look)));
        const QJsonObject format = testmedia::probe(result->exportPath).value(QStringLiteral("format")).toObject();
        QVERIFY(std::abs(number(format, "duration") - 2.0) <= 1.0 / 30);
        const QList<QImage> frames = testmedia::decodeFrames(result->exportPath);
        QCOMPARE(frames.size(), 60);
        // Three recorded pictures fill 0.6 s, frames 0 to 17. From frame 18 on picture 2 must
        // stay; a loop over all four would show picture 3 there.
        verifyFrames(frames, pictures, 18, 2);
    }

    // The export makes a key frame every 2 s, so that a browser can seek in the video: with a
    // picture that never changes, no scene cut adds one of its own.
    void exportHasAKeyFrameEveryTwoSeconds()
    {
        QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 5.0));
        const ExportResult result = render(testmedia::distinctPictures(1), QStringLiteral("KEYS.mp4"), RenderPace::Fast);
        QVERIFY(result.savedToAlbum());
        QProcess probe;
        // Run directly, since testmedia::probe() asks for streams and format only and this needs
        // an entry for each frame.
        probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                                QStringLiteral("v"), QStringLiteral("-show_entries"),
                                                QStringLiteral("frame=key_frame"), QStringLiteral("-of"), QStringLiteral("json"),
                                                result.exportPath});
        QVERIFY(probe.waitForFinished(30000) && probe.exitCode() == 0);
        const QJsonArray frames = QJsonDocument::fromJson(probe.readAllStandardOutput()).object().value("frames").toArray();
        QList<int> keyFrames;
        for (int k = 0; k < frames.size(); ++k)
            if (frames.at(k).toObject().value("key_frame").toInt() == 1)
                keyFrames.append(k);
        QCOMPARE(frames.size(), 150);
        // 2 s are 60 frames, and the next key frame, 180, would lie past the 150 frames of the 5 s
        // video.
        QCOMPARE(keyFrames, QList<int>({0, 60, 120}));
    }

    void failedRendersAreReported_data()
    {
        QTest::addColumn<int>("pictureCount");
        QTest::addColumn<bool>("withVoice");
        QTest::addColumn<bool>("recordingFails");
        // Without pictures the recording step fails and recordingFailed is emitted as well.
        // Without a voice the outcome is a failed export, and that signal stays silent.
        QTest::newRow("no pictures") << 0 << true << true;
        QTest::newRow("no voice") << 2 << false << false;
    }

    // A render that cannot make a video says so, never ends in silence.
    void failedRendersAreReported()
    {
        QFETCH(int, pictureCount);
        QFETCH(bool, withVoice);
        QFETCH(bool, recordingFails);
        if (withVoice)
            QVERIFY(testmedia::writeCafVoice(HomePaths::voiceFile(), 1.0));
        QStringList failures;
        const ExportResult result = render(testmedia::distinctPictures(pictureCount), QStringLiteral("FAIL.mp4"),
                                           RenderPace::Fast, nullptr, &failures);
        QCOMPARE(int(result.outcome), int(recordingFails ? ExportResult::Outcome::RecordingFailed
                                                         : ExportResult::Outcome::ExportFailed));
        QVERIFY(!result.error.isEmpty());
        QVERIFY(!result.exported());
        QCOMPARE(failures.size(), recordingFails ? 1 : 0);
        QVERIFY(!QFileInfo::exists(result.exportPath));
        // A folder that was never created counts as empty too.
        QVERIFY(QDir(m_album).isEmpty());
    }

private:
    // Runs one session on the voice in HomePaths::voiceFile() and keeps the event loop going until
    // finished arrives. On a timeout it returns a default ExportResult and leaves framesWritten
    // untouched; failures collects the recordingFailed messages.
    ExportResult render(const QList<QImage> &pictures, const QString &name, RenderPace pace, int *framesWritten = nullptr,
                        QStringList *failures = nullptr)
    {
        // Declared before the session, so the slots that write to it never outlive it.
        std::optional<ExportResult> result;
        RenderSession session(std::make_shared<PictureList>(pictures), HomePaths::voiceFile(), name, pace,
                              nullptr, platform::PhotoAlbum(m_album));
        // Connected before start(), so that even a failure reported at once is caught.
        connect(&session, &RenderSession::finished, this, [&](const ExportResult &r) { result = r; });
        connect(&session, &RenderSession::recordingFailed, this, [&](const QString &m) {
            if (failures)
                failures->append(m);
        });
        session.start();
        // A paced render records for the voice + 3.5 s before it exports, so the limit grows with
        // the voice: 2 s give 22000 ms.
        const int limit = int((session.voiceDuration() + 20) * 1000);
        if (!QTest::qWaitFor([&] { return result.has_value(); }, limit))
            return {};
        // The capture is reached through the session, so the count is read before the session goes
        // out of scope.
        if (framesWritten)
            *framesWritten = session.capture().framesWritten();
        return *result;
    }

    std::unique_ptr<QTemporaryDir> m_home;
    // A path inside m_home, so album copies are deleted along with it.
    QString m_album;
};

QTEST_MAIN(TestRender)
#include "test_render.moc"
