#include "capture/HeadFrameCapture.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Settings.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/PictureList.h"
#include "platform/media/VideoFileFrameSource.h"
#include "support_capture.h"

#include <QMediaDevices>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>

using platform::CaptureDevice;
using Mounting = platform::CaptureDevice::Mounting;

namespace {

const QRgb kRed = qRgb(220, 30, 30);
const QRgb kGreen = qRgb(30, 200, 40);
const QRgb kBlue = qRgb(30, 50, 220);
const QRgb kYellow = qRgb(230, 220, 40);
const QRgb kMagenta = qRgb(255, 0, 255);

// An upright portrait picture that is not symmetric either way: four coloured quadrants.
QImage quadrants(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    p.fillRect(0, 0, w, h, kRed);
    p.fillRect(w, 0, size.width() - w, h, kGreen);
    p.fillRect(0, h, w, size.height() - h, kBlue);
    p.fillRect(w, h, size.width() - w, size.height() - h, kYellow);
    return image;
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance && qAlpha(a) == 255;
}

// The colours at the middles of the four quadrants of a head frame: TL, TR, BL, BR.
QList<QRgb> quadrantColours(const QImage &head)
{
    return {head.pixel(80, 120), head.pixel(240, 120), head.pixel(80, 360), head.pixel(240, 360)};
}

int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// A frame that tells which one it was: solid, its index in the red and green channels.
QImage numbered(int index, QSize size = QSize(64, 48))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(index % 256, index / 256, 90));
    return image;
}
int numberOf(const QImage &head)
{
    const QRgb c = head.pixel(head.width() / 2, head.height() / 2);
    return qRed(c) + 256 * qGreen(c);
}

// The output and its queue, as the session wires them, with the capture as delegate.
struct FramePath
{
    explicit FramePath(HeadFrameCapture &capture) { output.setSampleBufferDelegate(&capture, &queue); }
    ~FramePath() { output.setSampleBufferDelegate(nullptr, nullptr); }

    // Offers one frame and waits until the queue has handled it, so none is dropped as late.
    void offer(const QImage &picture, qint64 timestampUs)
    {
        output.offer(bgraVideoFrame(picture), timestampUs);
        queue.sync([] {});
    }

    platform::SerialQueue queue{QStringLiteral("myQueue")};
    platform::CaptureVideoDataOutput output;
};

int countLines(const QStringList &lines, const QString &text)
{
    return int(std::count(lines.begin(), lines.end(), text));
}

} // namespace

class TestHeadFrameCapture : public QObject
{
    Q_OBJECT

private slots:
    void init() { platform::Settings::instance().reset(); }

    void orientationPaths_data();
    void orientationPaths();
    void frameRateCap_data();
    void frameRateCap();
    void limitAndCountDisplay();
    void stopRacesTheQueue();
    void videoFileCamera();
    void videoFileCameraGoneBad();
    void unavailableCamera_data();
    void unavailableCamera();
    void cameraGivingNoPicture_data();
    void cameraGivingNoPicture();
    void cameraFailingWhileFilmingKeepsTheFrames();
    void cameraThatAppearsIsUsed();
    void oddCamerasFilm_data();
    void oddCamerasFilm();
};

void TestHeadFrameCapture::orientationPaths_data()
{
    QTest::addColumn<int>("mounting");
    QTest::addColumn<QImage>("buffer");

    // A phone's sensor lies a quarter turn off: its landscape buffer shows the upright scene
    // turned a quarter turn anticlockwise, which tag 3 turns back.
    const QImage scene = quadrants(QSize(480, 640));
    QTest::newRow("phone mounting") << int(Mounting::Phone) << scene.transformed(QTransform().rotate(-90));

    // An upright landscape camera: the scene in the middle, bands on the sides that the 2:3
    // region leaves out.
    QImage landscape(640, 480, QImage::Format_ARGB32_Premultiplied);
    landscape.fill(kMagenta);
    QPainter(&landscape).drawImage(160, 0, quadrants(QSize(320, 480)));
    QTest::newRow("upright mounting") << int(Mounting::Upright) << landscape;
}

void TestHeadFrameCapture::orientationPaths()
{
    QFETCH(int, mounting);
    QFETCH(QImage, buffer);
    const PaddedBuffer camera(buffer);
    const QImage rear = HeadFrameCapture::headFrame(HeadFrameCapture::imageFromSampleBuffer(camera.sample()), false,
                                                    Mounting(mounting));
    const QImage front = HeadFrameCapture::headFrame(HeadFrameCapture::imageFromSampleBuffer(camera.sample()), true,
                                                     Mounting(mounting));

    QCOMPARE(rear.size(), QSize(320, 480));
    QCOMPARE(front.size(), QSize(320, 480));
    // Rear: upright as the scene is. Front: upright and mirrored left to right.
    const QList<QRgb> rearWanted{kRed, kGreen, kBlue, kYellow};
    const QList<QRgb> frontWanted{kGreen, kRed, kYellow, kBlue};
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(near(quadrantColours(rear)[i], rearWanted[i], 2), qPrintable(QString("rear quadrant %1").arg(i)));
        QVERIFY2(near(quadrantColours(front)[i], frontWanted[i], 2), qPrintable(QString("front quadrant %1").arg(i)));
    }
    QVERIFY(largestDifference(front, rear.mirrored(true, false)) <= 1);
    // Nothing of the buffer's padding or of the bands beside the region gets in.
    for (int y = 0; y < 480; y += 7)
        for (int x : {0, 1, 318, 319})
            QVERIFY(!near(rear.pixel(x, y), kMagenta, 60));
}

void TestHeadFrameCapture::frameRateCap_data()
{
    QTest::addColumn<double>("framesPerSecond");
    QTest::addColumn<int>("kept");
    // Four seconds of frames; at most 8 are kept a second.
    QTest::newRow("25 fps") << 25.0 << 32;
    QTest::newRow("30 fps") << 30.0 << 32;
    QTest::newRow("12 fps") << 12.0 << 32;
    QTest::newRow("8 fps") << 8.0 << 32;
    QTest::newRow("5 fps, all kept") << 5.0 << 20;
}

void TestHeadFrameCapture::frameRateCap()
{
    QFETCH(double, framesPerSecond);
    QFETCH(int, kept);
    auto heads = std::make_shared<platform::PictureList>();
    HeadFrameCapture capture(heads);
    FramePath path(capture);
    capture.startAVconnection();
    const int frames = int(std::lround(4 * framesPerSecond));
    for (int i = 0; i < frames; ++i)
        path.offer(numbered(i), qint64(std::llround(i * 1e6 / framesPerSecond)));
    capture.stopAVconnection();

    QCOMPARE(int(heads->count()), kept);
    QCOMPARE(path.output.connection().videoMinFrameDuration(), 0.125);
    // The k-th kept frame is at least k eighths of a second after the first.
    const QList<QImage> pictures = heads->snapshot();
    for (int k = 0; k < pictures.size(); ++k) {
        const double seconds = numberOf(pictures[k]) / framesPerSecond;
        QVERIFY2(seconds >= k * 0.125 - 1e-9, qPrintable(QString("kept frame %1 at %2 s").arg(k).arg(seconds)));
    }
}

void TestHeadFrameCapture::limitAndCountDisplay()
{
    auto heads = std::make_shared<platform::PictureList>();
    HeadFrameCapture capture(heads);
    FramePath path(capture);
    QSignalSpy stopped(&capture, &HeadFrameCapture::captureStopped);
    QStringList labels;
    connect(&capture, &HeadFrameCapture::frameLabelTextChanged, this, [&labels](const QString &text) { labels << text; });
    qint64 clock = 0;
    auto film = [&](int frames) {
        for (int i = 0; i < frames; ++i, clock += 125000)
            path.offer(numbered(int(clock / 125000)), clock);
    };

    // 30 frames, stopped by hand: the display counts down to 40.
    capture.startAVconnection();
    QCOMPARE(capture.frameLabelText(), QStringLiteral("70"));
    film(30);
    QTRY_COMPARE(capture.frameLabelText(), QStringLiteral("40"));
    capture.stopAVconnection();
    QCOMPARE(stopped.count(), 1);
    film(3); // off: nothing kept
    QCOMPARE(heads->count(), 30);

    // Started again: "70" until the next refresh, then 40, and on from 30 kept frames.
    labels.clear();
    capture.startAVconnection();
    QCOMPARE(labels, QStringList{QStringLiteral("70")});
    QTRY_COMPARE(capture.frameLabelText(), QStringLiteral("40"));

    // On to the limit: the 70th frame stops capture by itself, once, with its log line.
    LogCapture log;
    film(45);
    QTRY_COMPARE(stopped.count(), 2);
    const QStringList lines = log.finish();
    QCOMPARE(heads->count(), 70);
    QVERIFY(!capture.isRecording());
    QCOMPARE(countLines(lines, QStringLiteral("70帧，停止录制")), 1);
    QCOMPARE(countLines(lines, QStringLiteral("正在录制")), 40);
    QCOMPARE(capture.frameLabelText(), QStringLiteral("0"));
    // The display never rose and never went below zero during the run.
    for (int i = 1; i < labels.size(); ++i) {
        QVERIFY(labels[i].toInt() < labels[i - 1].toInt());
        QVERIFY(labels[i].toInt() >= 0);
    }

    // With the limit reached, a new start keeps exactly one more frame and stops again; the
    // display stays at "70".
    labels.clear();
    capture.startAVconnection();
    film(4);
    QTRY_COMPARE(stopped.count(), 3);
    QCOMPARE(heads->count(), 71);
    QTest::qWait(120); // two refreshes would have had their chance
    QCOMPARE(labels, QStringList{QStringLiteral("70")});
}

void TestHeadFrameCapture::stopRacesTheQueue()
{
    auto heads = std::make_shared<platform::PictureList>();
    HeadFrameCapture capture(heads);
    platform::SerialQueue queue(QStringLiteral("myQueue"));
    platform::CaptureVideoDataOutput output;
    const PaddedBuffer camera(numbered(1, QSize(32, 48)));
    QSignalSpy stopped(&capture, &HeadFrameCapture::captureStopped);

    // The camera never pauses: the queue hands itself one frame after the other.
    std::atomic<bool> flooding{true};
    std::function<void()> frame = [&] {
        capture.captureOutput(output, camera.sample(), output.connection());
        if (flooding)
            queue.async(frame);
    };
    queue.async(frame);

    // Short runs stopped from the main thread while frames keep coming: a stop is never lost
    // (nothing is kept once it has been handled) and the limit is never passed.
    for (int run = 0; run < 200 && heads->count() < 70; ++run) {
        capture.startAVconnection();
        QTest::qWait(1);
        capture.stopAVconnection();
        queue.sync([] {}); // a frame already past the flag finishes
        const qsizetype afterStop = heads->count();
        QTest::qWait(1);
        queue.sync([] {});
        QCOMPARE(heads->count(), afterStop);
        QVERIFY(afterStop <= 70);
    }
    if (heads->count() < 70) {
        capture.startAVconnection();
        QTRY_VERIFY(!capture.isRecording());
    }
    QTest::qWait(5);
    queue.sync([] {});
    QCOMPARE(heads->count(), 70);

    // Beyond the limit every start keeps exactly one frame, turned off on the queue itself.
    for (int run = 0; run < 5; ++run) {
        const qsizetype before = heads->count();
        const int stops = int(stopped.count());
        capture.startAVconnection();
        QTRY_COMPARE(int(stopped.count()), stops + 1);
        queue.sync([] {});
        QCOMPARE(heads->count(), before + 1);
    }
    flooding = false;
    queue.sync([] {});
}

void TestHeadFrameCapture::videoFileCamera()
{
    platform::Settings::instance().setValue("camera", cameraSamplePath());
    QVERIFY2(QFileInfo::exists(cameraSamplePath()), "the build generates the camera video");
    auto heads = std::make_shared<platform::PictureList>();
    HeadFrameCapture capture(heads);
    QSignalSpy stopped(&capture, &HeadFrameCapture::captureStopped);
    LogCapture log;

    capture.initFlags();
    capture.setupCaptureSession();
    QVERIFY(capture.isFrontCamera());
    QVERIFY(capture.device());
    QCOMPARE(capture.device()->kind(), CaptureDevice::Kind::VideoFile);
    QCOMPARE(capture.device()->position(), CaptureDevice::Position::Front);
    QVERIFY(capture.session()->input());
    QVERIFY(capture.session()->isRunning());
    QCOMPARE(capture.imageOrientation(), platform::ImageOrientation::UpMirrored);
    QVERIFY(!capture.flash()); // a file has no torch
    // A camera that gives up ends the waits at once, with its reason.
    QSignalSpy cameraFailed(&capture.session()->input()->source(), &platform::FrameSource::failed);
    const auto failure = [&] {
        return cameraFailed.isEmpty() ? QString() : QStringLiteral("the camera failed: ") + cameraFailed.at(0).at(0).toString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(capture.session()->previewFrame().isValid() || !cameraFailed.isEmpty(), 15000);
    QVERIFY2(cameraFailed.isEmpty(), qPrintable(failure()));

    // 70 frames at 8 a second outlast the 4 s video twice: it loops.
    capture.startAVconnection();
    QTRY_VERIFY_WITH_TIMEOUT(stopped.count() == 1 || !cameraFailed.isEmpty(), 40000);
    QVERIFY2(cameraFailed.isEmpty(), qPrintable(failure()));
    QCOMPARE(stopped.count(), 1);
    capture.session()->previewFrame(); // the live picture stays
    QVERIFY(!capture.session()->isRunning());
    QCOMPARE(heads->count(), 70);
    QCOMPARE(capture.frameLabelText(), QStringLiteral("0"));

    capture.releaseVars();
    const QStringList lines = log.finish();
    QCOMPARE(countLines(lines, QStringLiteral("70帧，停止录制")), 1);
    QCOMPARE(countLines(lines, QStringLiteral("正在录制")), 70);
    // Session stopped already by the limit: released without being stopped again.
    const qsizetype released = lines.indexOf(QStringLiteral("releaseVars"));
    QVERIFY(released >= 0);
    QCOMPARE(lines.mid(released), (QStringList{QStringLiteral("releaseVars"), QStringLiteral("session release!!!")}));
    QVERIFY(!capture.session());

    // The drawn face is upright and mirrored: its flower, on the viewer's left in the video,
    // is on the right of every head frame; and the face moves.
    const QList<QImage> pictures = heads->snapshot();
    for (const QImage &head : pictures) {
        QCOMPARE(head.size(), QSize(320, 480));
        int left = 0;
        int right = 0;
        for (int y = 0; y < 240; y += 2)
            for (int x = 0; x < 320; x += 2) {
                const QRgb c = head.pixel(x, y);
                if (qRed(c) > 170 && qGreen(c) < 110 && qBlue(c) < 150)
                    ++(x < 160 ? left : right);
            }
        QVERIFY2(right > 40 && left < right / 4, qPrintable(QString("flower at left %1, right %2").arg(left).arg(right)));
    }
    QVERIFY(largestDifference(pictures.first(), pictures.at(20)) > 30);
    if (qEnvironmentVariableIsSet("MIRAVELT_TEST_PNG_DIR"))
        for (int i : {0, 20, 69})
            pictures.at(i).save(QStringLiteral("%1/head_%2.png").arg(qEnvironmentVariable("MIRAVELT_TEST_PNG_DIR")).arg(i));
}

// A camera file that goes bad while it plays is started over a few times, and then the camera
// reports its failure rather than leaving the capture waiting for frames for ever.
void TestHeadFrameCapture::videoFileCameraGoneBad()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("face.mp4"));
    QVERIFY(QFile::copy(cameraSamplePath(), path));
    LogCapture log;
    platform::VideoFileFrameSource camera(path);
    QSignalSpy failed(&camera, &platform::FrameSource::failed);
    std::atomic<int> frames{0};
    connect(&camera, &platform::FrameSource::frameArrived, this, [&frames] { ++frames; }, Qt::DirectConnection);
    camera.start();
    QTRY_VERIFY_WITH_TIMEOUT(frames.load() > 0, 15000);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.write(QByteArray(file.size(), '\x5a')) == file.size());
    file.close();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 30000);
    QVERIFY(!camera.isRunning());
    const QStringList lines = log.finish();
    const auto restarts = std::count_if(lines.begin(), lines.end(),
                                        [](const QString &line) { return line.endsWith(QLatin1String("; starting it over")); });
    QCOMPARE(int(restarts), 5);
}

void TestHeadFrameCapture::unavailableCamera_data()
{
    QTest::addColumn<QString>("cameraFile");
    QTest::addColumn<QStringList>("wantedLines");
    QTest::addColumn<int>("failure");
    QTest::newRow("no camera at all") << QString()
                                      << QStringList{QStringLiteral("Failed to get valide front capture device"),
                                                     QStringLiteral("Failed to get valide rear capture device")}
                                      << int(platform::CaptureFailure::Kind::NoCamera);
    QTest::newRow("camera file missing") << QStringLiteral("/nonexistent/miravelt-face.mp4")
                                         << QStringList{QStringLiteral(
                                                "capture input: camera file /nonexistent/miravelt-face.mp4 cannot be read")}
                                         << int(platform::CaptureFailure::Kind::CannotOpen);
}

void TestHeadFrameCapture::unavailableCamera()
{
    QFETCH(QString, cameraFile);
    QFETCH(QStringList, wantedLines);
    QFETCH(int, failure);
    if (cameraFile.isEmpty() && !QMediaDevices::videoInputs().isEmpty())
        QSKIP("this machine has a camera");
    platform::Settings::instance().setValue("camera", cameraFile);
    auto heads = std::make_shared<platform::PictureList>();
    HeadFrameCapture capture(heads);
    LogCapture log;

    QSignalSpy failureChanged(&capture, &HeadFrameCapture::cameraFailureChanged);
    capture.initFlags();
    capture.setupCaptureSession();
    QVERIFY(capture.isFrontCamera());
    QVERIFY(!capture.session()->input());
    // Told at once, with what the screen needs to say which camera it is.
    QCOMPARE(failureChanged.count(), 1);
    QVERIFY(capture.cameraFailure());
    QCOMPARE(int(capture.cameraFailure()->kind), failure);
    QCOMPARE(capture.cameraFailure()->cameraFile, !cameraFile.isEmpty());
    QCOMPARE(capture.cameraFailure()->deviceName, cameraFile);
    capture.startAVconnection();
    capture.useCamera(false);
    QVERIFY(!capture.isFrontCamera());
    QVERIFY(!capture.session()->input());
    QVERIFY(!capture.flash());
    QTest::qWait(300);
    QCOMPARE(heads->count(), 0);
    QVERIFY(!capture.session()->previewFrame().isValid());

    // Leaving while capturing: the display timer and the running session go, each with its line.
    capture.releaseVars();
    QVERIFY(!capture.session());
    const QStringList lines = log.finish();
    for (const QString &line : wantedLines)
        QVERIFY2(lines.contains(line), qPrintable(line));
    const qsizetype released = lines.indexOf(QStringLiteral("releaseVars"));
    QVERIFY(released >= 0);
    QCOMPARE(lines.mid(released), (QStringList{QStringLiteral("releaseVars"), QStringLiteral("timer invalidate!!!"),
                                              QStringLiteral("session release!!!"),
                                              QStringLiteral("session stopRunning!!!")}));
}

// A camera that opens but gives no picture the capture can use: its failure comes while the
// capture waits, capturing stops, and nothing is kept.
void TestHeadFrameCapture::cameraGivingNoPicture_data()
{
    QTest::addColumn<QString>("cameraFile");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QSize>("pictureSize");
    QTest::newRow("a file that is no video") << QString() << int(platform::CaptureFailure::Kind::CannotOpen) << QSize();
    QTest::newRow("pictures of 2 x 2 pixels") << cameraSamplePath(QStringLiteral("tiny-2x2"))
                                              << int(platform::CaptureFailure::Kind::PictureTooSmall) << QSize(2, 2);
}

void TestHeadFrameCapture::cameraGivingNoPicture()
{
    QFETCH(QString, cameraFile);
    QFETCH(int, failure);
    QFETCH(QSize, pictureSize);
    QTemporaryDir dir;
    if (cameraFile.isEmpty()) {
        cameraFile = dir.filePath(QStringLiteral("face.mp4"));
        QFile text(cameraFile);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no pictures in here\n");
    }
    QVERIFY(QFileInfo::exists(cameraFile));
    platform::Settings::instance().setValue("camera", cameraFile);
    auto heads = std::make_shared<platform::PictureList>();
    HeadFrameCapture capture(heads);
    QSignalSpy stopped(&capture, &HeadFrameCapture::captureStopped);
    capture.initFlags();
    capture.setupCaptureSession();
    QVERIFY(capture.session()->input());
    QVERIFY(!capture.cameraFailure());
    capture.startAVconnection();

    QTRY_VERIFY_WITH_TIMEOUT(capture.cameraFailure(), 15000);
    QCOMPARE(int(capture.cameraFailure()->kind), failure);
    QVERIFY(capture.cameraFailure()->cameraFile);
    QCOMPARE(capture.cameraFailure()->deviceName, cameraFile);
    QCOMPARE(capture.cameraFailure()->pictureSize, pictureSize);
    QVERIFY(!capture.isRecording());
    QCOMPARE(stopped.count(), 1);
    QTest::qWait(300);
    QCOMPARE(heads->count(), 0);
    QVERIFY(!capture.session()->previewFrame().isValid());
    capture.releaseVars();
    QVERIFY(!capture.cameraFailure()); // a new session asks the camera again
}

// A camera file that goes bad while frames are being kept: capturing stops, the frames kept
// stay, and the failure says the camera stopped.
void TestHeadFrameCapture::cameraFailingWhileFilmingKeepsTheFrames()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("face.mp4"));
    QVERIFY(QFile::copy(cameraSamplePath(), path));
    platform::Settings::instance().setValue("camera", path);
    auto heads = std::make_shared<platform::PictureList>();
    HeadFrameCapture capture(heads);
    QSignalSpy stopped(&capture, &HeadFrameCapture::captureStopped);
    capture.initFlags();
    capture.setupCaptureSession();
    capture.startAVconnection();
    QTRY_VERIFY_WITH_TIMEOUT(heads->count() >= 5 || capture.cameraFailure(), 30000);
    QVERIFY(!capture.cameraFailure());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.write(QByteArray(file.size(), '\x5a')) == file.size());
    file.close();
    QTRY_VERIFY_WITH_TIMEOUT(capture.cameraFailure(), 40000);
    QCOMPARE(capture.cameraFailure()->kind, platform::CaptureFailure::Kind::Stopped);
    QVERIFY(!capture.isRecording());
    QCOMPARE(stopped.count(), 1);
    const qsizetype kept = heads->count();
    QVERIFY(kept >= 5);
    QTest::qWait(300);
    QCOMPARE(heads->count(), kept);
    capture.releaseVars();
    QCOMPARE(heads->count(), kept);
}

// Without a camera, capture becomes usable once one comes: the session opens it and the
// failure goes.
void TestHeadFrameCapture::cameraThatAppearsIsUsed()
{
    if (!QMediaDevices::videoInputs().isEmpty())
        QSKIP("this machine has a camera");
    auto heads = std::make_shared<platform::PictureList>();
    HeadFrameCapture capture(heads);
    QSignalSpy failureChanged(&capture, &HeadFrameCapture::cameraFailureChanged);
    capture.initFlags();
    capture.setupCaptureSession();
    QVERIFY(capture.cameraFailure());
    capture.cameraDevicesChanged(); // still none: still the same failure
    QCOMPARE(capture.cameraFailure()->kind, platform::CaptureFailure::Kind::NoCamera);

    // The file stands in for a camera plugged in.
    platform::Settings::instance().setValue("camera", cameraSamplePath());
    capture.cameraDevicesChanged();
    QVERIFY(!capture.cameraFailure());
    QCOMPARE(failureChanged.count(), 2);
    QVERIFY(capture.session()->input());
    QVERIFY(capture.session()->isRunning());
    QVERIFY(capture.isFrontCamera());
    QTRY_VERIFY_WITH_TIMEOUT(capture.session()->previewFrame().isValid(), 15000);
    capture.startAVconnection();
    QTRY_VERIFY_WITH_TIMEOUT(heads->count() >= 2, 15000);
    capture.stopAVconnection();
}

// Cameras of odd shapes film like any other: a narrow picture (rows that are no whole number
// of the scaler's blocks) and a file of one frame, which shows that frame over and over.
void TestHeadFrameCapture::oddCamerasFilm_data()
{
    QTest::addColumn<QString>("cameraFile");
    QTest::addColumn<QSize>("pictureSize");
    QTest::newRow("18 x 18 pixels") << cameraSamplePath(QStringLiteral("narrow-18x18")) << QSize(18, 18);
    QTest::newRow("one frame") << cameraSamplePath(QStringLiteral("one-frame")) << QSize(320, 240);
}

void TestHeadFrameCapture::oddCamerasFilm()
{
    QFETCH(QString, cameraFile);
    QFETCH(QSize, pictureSize);
    QVERIFY2(QFileInfo::exists(cameraFile), "the build generates the odd cameras");
    platform::Settings::instance().setValue("camera", cameraFile);
    auto heads = std::make_shared<platform::PictureList>();
    HeadFrameCapture capture(heads);
    capture.initFlags();
    capture.setupCaptureSession();
    capture.startAVconnection();
    QTRY_VERIFY_WITH_TIMEOUT(heads->count() >= 4 || capture.cameraFailure(), 20000);
    QVERIFY2(!capture.cameraFailure(), qPrintable(capture.cameraFailure() ? capture.cameraFailure()->reason : QString()));
    capture.stopAVconnection();
    QCOMPARE(capture.session()->previewFrame().size(), pictureSize);
    for (const QImage &head : heads->snapshot()) {
        QCOMPARE(head.size(), QSize(320, 480));
        QCOMPARE(qAlpha(head.pixel(160, 240)), 255);
    }
}

QTEST_MAIN(TestHeadFrameCapture)
#include "test_head_frame_capture.moc"
