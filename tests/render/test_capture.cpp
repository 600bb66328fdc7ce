/*
 * Records real files with THCapture and checks them from outside with the ffmpeg tools. A Recorder
 * is set as delegate before startRecording() and collects the report, which arrives on the
 * writer's own queue; waitForReport() blocks the test thread until then. The final frame count,
 * the report lists and the file are compared after that. init() gives each run a fresh home, so
 * HomePaths::silentVideo() starts out empty.
 */
#include "app/shared/HomePaths.h"
#include "platform/foundation/HomeDirectory.h"
#include "render/THCapture.h"
#include "support_media.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <pthread.h>

using platform::PictureList;

namespace {

// Records what the writer reports, and on which thread.
struct Recorder : THCaptureDelegate
{
    std::mutex mutex;
    std::condition_variable changed;
    QStringList finished;
    QStringList failed;
    QString threadName;

    void recordingFinished(const QString &outputPath) override { note(finished, outputPath); }
    void recordingFaild(const QString &message) override { note(failed, message); }

    // Both reports end here, on the thread that delivers them, so the name read is that of the
    // writer's queue. The lists change under the mutex because waitForReport() looks at them from
    // the test thread.
    void note(QStringList &list, const QString &text)
    {
        // On Linux a thread name holds 15 characters and the terminator, so "mediaInputQueue" just
        // fits.
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard lock(mutex);
        list.append(text);
        threadName = QString::fromLatin1(name);
        changed.notify_all();
    }

    // True as soon as either list has an entry, false at the timeout. The condition is checked
    // before sleeping too, so a report made before this call is not missed.
    bool waitForReport(int milliseconds)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                [this] { return !finished.isEmpty() || !failed.isEmpty(); });
    }
};

// The presentation times (in the stream's time base) of the decoded video frames.
QList<qint64> videoTimes(const QString &path)
{
    QList<qint64> times;
    for (const QString &line : testmedia::frameHashes(path)) {
        const QStringList fields = line.split(QLatin1Char(','));
        // In framemd5 lines field 0 is the stream, field 1 the decoding time and field 2 the
        // presentation time. They are padded with blanks, hence the trimming.
        if (fields.size() >= 3 && fields.at(0).trimmed() == QLatin1String("0"))
            times.append(fields.at(2).trimmed().toLongLong());
    }
    return times;
}

} // namespace

class TestCapture : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. Replacing m_home deletes the previous folder, so no
    // recording reaches the next run.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        platform::HomeDirectory::setPath(m_home->path());
        QDir().mkpath(platform::HomeDirectory::libraryCaches());
    }

    void framesLoopOverThePictures_data()
    {
        QTest::addColumn<int>("pictureCount");
        QTest::addColumn<int>("frameCount");
        QTest::addColumn<QSize>("pictureSize");
        QTest::newRow("one picture") << 1 << 4 << QSize(320, 480);
        // Shows pictures 0 1 2 0 1 2 0 1, so the list wraps twice.
        QTest::newRow("three pictures loop") << 3 << 8 << QSize(320, 480);
        QTest::newRow("other size is stretched") << 3 << 4 << QSize(90, 200);
    }

    // Frame i at i / 5 s shows picture i mod N, stretched over 320 x 480; an old
    // output.mp4 is replaced.
    void framesLoopOverThePictures()
    {
        QFETCH(int, pictureCount);
        QFETCH(int, frameCount);
        QFETCH(QSize, pictureSize);
        const QString path = HomePaths::silentVideo();
        {
            // The block closes the file, so the old bytes are on disk before the writer has to
            // replace them.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an earlier recording");
        }
        const QList<QImage> pictures = testmedia::distinctPictures(pictureCount, pictureSize);
        Recorder recorder;
        {
            THCapture capture(std::make_shared<PictureList>(pictures));
            capture.setDelegate(&recorder);
            // With a frame count the recording ends by itself; without one it runs until
            // stopRecording().
            capture.setFrameCount(frameCount);
            capture.startRecording();
            QVERIFY(recorder.waitForReport(30000));
            QCOMPARE(capture.framesWritten(), frameCount);
        }
        QCOMPARE(recorder.failed, QStringList());
        QCOMPARE(recorder.finished, QStringList{path});
        QCOMPARE(recorder.threadName, QStringLiteral("mediaInputQueue"));

        const QJsonObject video = testmedia::firstStream(testmedia::probe(path), QStringLiteral("video"));
        QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
        QCOMPARE(video.value(QStringLiteral("width")).toInt(), 320);
        QCOMPARE(video.value(QStringLiteral("height")).toInt(), 480);
        // One tick is the 0.2 s of one picture, so frame i has time i: eight frames give 0 to 7.
        QCOMPARE(video.value(QStringLiteral("time_base")).toString(), QStringLiteral("1/5"));

        QList<qint64> expectedTimes;
        for (int i = 0; i < frameCount; ++i)
            expectedTimes.append(i);
        QCOMPARE(videoTimes(path), expectedTimes);

        const QList<QImage> frames = testmedia::decodeFrames(path);
        QCOMPARE(frames.size(), frameCount);
        for (int i = 0; i < frameCount; ++i) {
            double difference = 0;
            // H.264 is lossy, so the nearest picture counts as the one shown, and it must be near:
            // under 6 of 255 on average.
            QCOMPARE(testmedia::closestPicture(frames.at(i), pictures, &difference), i % pictureCount);
            QVERIFY2(difference < 6.0, qPrintable(QStringLiteral("frame %1 differs by %2").arg(i).arg(difference)));
        }
    }

    // The paced writer appends one frame per pass with a 0.1 s pause until it is stopped,
    // then closes the file and reports from its queue.
    void pacedRecordingRunsUntilStopped()
    {
        Recorder recorder;
        QElapsedTimer elapsed;
        int written = 0;
        {
            THCapture capture(std::make_shared<PictureList>(testmedia::distinctPictures(2)));
            capture.setDelegate(&recorder);
            // Started before the recording, so that it covers each pause: a reading of 450 ms
            // allows 450 / 100 + 1 = 5 frames.
            elapsed.start();
            capture.startRecording();
            QTRY_VERIFY_WITH_TIMEOUT(capture.framesWritten() >= 4, 20000);
            capture.stopRecording();
            QVERIFY(recorder.waitForReport(20000));
            // Read after the report, when no more frames come, and while the capture still exists.
            written = capture.framesWritten();
        }
        // However busy the machine, the pauses alone allow no more than this.
        QVERIFY2(written <= elapsed.elapsed() / 100 + 1, qPrintable(QString::number(written)));
        QCOMPARE(recorder.finished, QStringList{HomePaths::silentVideo()});
        QCOMPARE(recorder.threadName, QStringLiteral("mediaInputQueue"));
        // Each counted frame must be in the closed file, the last one before the stop included.
        QCOMPARE(testmedia::decodeFrames(HomePaths::silentVideo()).size(), written);
    }

    // A stop issued while the queue advances and retries as fast as it can is never lost.
    void stopEndsAFastRecording()
    {
        Recorder recorder;
        THCapture capture(std::make_shared<PictureList>(testmedia::distinctPictures(3)));
        capture.setDelegate(&recorder);
        // Far more frames than the test has time for, so only the stop can end this recording.
        capture.setFrameCount(1000000);
        capture.startRecording();
        QTRY_VERIFY_WITH_TIMEOUT(capture.framesWritten() >= 5, 20000);
        capture.stopRecording();
        QVERIFY(recorder.waitForReport(20000));
        // The stop must lead to exactly one report, however many passes the queue still makes.
        QCOMPARE(recorder.finished.size(), 1);
        QVERIFY(capture.framesWritten() < 1000000);
        QVERIFY(!capture.isRecording());
    }

    void failuresReachTheDelegate_data()
    {
        QTest::addColumn<int>("pictureCount");
        QTest::addColumn<bool>("oldFileStuck");
        // With N = 0 there is no i mod N to take, so the recording has to fail before its first
        // frame.
        QTest::newRow("no pictures") << 0 << false;
        QTest::newRow("old recording cannot be removed") << 2 << true;
    }

    // Nothing is indexed in an empty list, and a recording that cannot be made says so.
    void failuresReachTheDelegate()
    {
        QFETCH(int, pictureCount);
        QFETCH(bool, oldFileStuck);
        const QString path = HomePaths::silentVideo();
        if (oldFileStuck) {
            // A folder in the file's place with something in it: removing it fails.
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        }
        Recorder recorder;
        {
            THCapture capture(std::make_shared<PictureList>(testmedia::distinctPictures(pictureCount)));
            capture.setDelegate(&recorder);
            capture.startRecording();
            QVERIFY(recorder.waitForReport(10000));
            QCOMPARE(capture.framesWritten(), 0);
        }
        QCOMPARE(recorder.finished, QStringList());
        QCOMPARE(recorder.failed.size(), 1);
        QCOMPARE(recorder.threadName, QStringLiteral("mediaInputQueue"));
        // False for a missing file and for the folder in its place alike, so one check serves both
        // rows.
        QCOMPARE(QFileInfo(path).isFile(), false);
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

// The Q_OBJECT class is declared in a .cpp file, so its moc file has to be included after it.
QTEST_MAIN(TestCapture)
#include "test_capture.moc"
