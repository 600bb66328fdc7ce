/*
 * Draws a picture with known colours, turns it into video frames of several pixel layouts and
 * checks what the frame converter makes of them, then runs a generated video file through a whole
 * capture session. The expected pixels come from the drawing helpers, so a converter error cannot
 * hide in its own reference. Tests with a matching data method run once per row of its table. In
 * the session test the frames arrive on a serial queue while the test thread polls a counter, so
 * the recorder shares its state under a mutex until delivery has ended.
 */
#include "platform/foundation/SerialQueue.h"
#include "platform/media/BgraFrameConverter.h"
#include "platform/media/CaptureDeviceInput.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/CaptureVideoDataOutput.h"
#include "platform/media/FrameSource.h"

#include <QFileInfo>
#include <QPainter>
#include <QTest>
#include <QVideoFrameFormat>

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstring>
#include <memory>
#include <mutex>
#include <tuple>

using platform::CaptureDevice;

// Columns of a QTest data table carry their values by meta type, so the pixel format has to be
// declared as one.
Q_DECLARE_METATYPE(QVideoFrameFormat::PixelFormat)

namespace {

// Upper left, upper right, lower left, lower right: the same index picks a colour here and its
// sample point in bgraConversion. qRgb makes them opaque, so premultiplied and plain values are
// equal.
const QRgb kQuadrants[4] = {qRgb(200, 40, 40), qRgb(40, 180, 60), qRgb(50, 60, 210), qRgb(128, 128, 128)};

// Both sides should be even: the fields are half the size rounded down, so an odd side would leave
// its last column or row undrawn. 64x48 gives four fields of 32x24.
QImage quadrants(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    p.fillRect(0, 0, w, h, kQuadrants[0]);
    p.fillRect(w, 0, w, h, kQuadrants[1]);
    p.fillRect(0, h, w, h, kQuadrants[2]);
    p.fillRect(w, h, w, h, kQuadrants[3]);
    return image;
}

// The picture in the frame layout, written with libswscale or byte by byte, never through
// the converter under test.
QVideoFrame frameOf(const QImage &picture, QVideoFrameFormat::PixelFormat format)
{
    // A failed mapping gives back a default frame, which is invalid; callers check isValid()
    // before they use the result.
    QVideoFrame frame(QVideoFrameFormat(picture.size(), format));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const int w = picture.width();
    const int h = picture.height();
    // The order names the bytes as they lie in memory. A letter other than r, g, b or a writes 0,
    // which is how "bgrx" gets its padding byte.
    auto rgbBytes = [&](const char order[4]) {
        for (int y = 0; y < h; ++y) {
            // Rows are found by the frame's own stride, which may be larger than 4 * w.
            uchar *line = frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0);
            for (int x = 0; x < w; ++x) {
                const QRgb c = picture.pixel(x, y);
                for (int i = 0; i < 4; ++i)
                    line[4 * x + i] = uchar(order[i] == 'r' ? qRed(c) : order[i] == 'g' ? qGreen(c)
                                            : order[i] == 'b' ? qBlue(c) : order[i] == 'a' ? 255 : 0);
            }
        }
    };
    // The picture's 32-bit pixels lie in memory as B, G, R, A on a little-endian machine, hence
    // the source format. Source and target have the same size, so only the colour form changes.
    auto yuv = [&](AVPixelFormat target) {
        SwsContext *scaler = sws_getContext(w, h, AV_PIX_FMT_BGRA, w, h, target, SWS_BILINEAR, nullptr, nullptr, nullptr);
        const uint8_t *source[4] = {picture.constBits()};
        const int sourceStride[4] = {int(picture.bytesPerLine())};
        uint8_t *planes[4] = {};
        int strides[4] = {};
        // YUV420P fills three planes, NV12 two and YUYV one; the entries left over stay null.
        for (int i = 0; i < frame.planeCount(); ++i) {
            planes[i] = frame.bits(i);
            strides[i] = frame.bytesPerLine(i);
        }
        sws_scale(scaler, source, sourceStride, 0, h, planes, strides);
        sws_freeContext(scaler);
    };
    switch (format) {
    case QVideoFrameFormat::Format_BGRA8888:
        rgbBytes("bgra");
        break;
    case QVideoFrameFormat::Format_BGRX8888:
        rgbBytes("bgrx"); // the padding byte is 0, not an alpha
        break;
    case QVideoFrameFormat::Format_RGBA8888:
        rgbBytes("rgba");
        break;
    case QVideoFrameFormat::Format_YUV420P:
        yuv(AV_PIX_FMT_YUV420P);
        break;
    case QVideoFrameFormat::Format_NV12:
        yuv(AV_PIX_FMT_NV12);
        break;
    case QVideoFrameFormat::Format_YUYV:
        yuv(AV_PIX_FMT_YUYV422);
        break;
    // A layout without a case leaves the frame valid but unwritten, so a new data row needs its
    // own case here.
    default:
        break;
    }
    // A frame mapped for writing cannot be mapped again until it is unmapped, so this must come
    // before a reader gets it.
    frame.unmap();
    return frame;
}

// Remembers what reaches the delegate, and where.
class FrameRecorder : public platform::SampleBufferDelegate
{
public:
    explicit FrameRecorder(platform::SerialQueue &queue) : m_queue(queue) {}

    // Nothing is compared with QTest here: each flag starts true and, once a frame has made it
    // false, stays false. The test reads the verdict over all frames at the end.
    void captureOutput(platform::CaptureVideoDataOutput &, const platform::SampleBuffer &buffer,
                       platform::CaptureConnection &) override
    {
        std::lock_guard lock(mutex);
        ++frames;
        onQueue = onQueue && m_queue.isCurrent();
        sizesRight = sizesRight && buffer.width == 640 && buffer.height == 480 && buffer.bytesPerRow >= 640 * 4;
        // Strictly growing: a repeated stamp counts as an error. The start value of -1 lets a
        // first stamp of 0 pass.
        timestampsGrow = timestampsGrow && buffer.presentationTimeUs > lastTimestamp;
        lastTimestamp = buffer.presentationTimeUs;
        // The QImage only wraps the sample buffer's memory, so a deep copy is needed to look at
        // the first frame after this call has returned.
        if (first.isNull())
            first = QImage(buffer.baseAddress, buffer.width, buffer.height, buffer.bytesPerRow,
                           QImage::Format_ARGB32_Premultiplied)
                        .copy();
    }
    int count()
    {
        std::lock_guard lock(mutex);
        return frames;
    }

    // Guards the fields below while frames arrive. The test reads them without it only after it
    // has stopped the session, drained the queue and removed the delegate.
    std::mutex mutex;
    int frames = 0;
    bool onQueue = true;
    bool sizesRight = true;
    bool timestampsGrow = true;
    qint64 lastTimestamp = -1;
    QImage first;

private:
    platform::SerialQueue &m_queue;
};

QString cameraSamplePath() { return QStringLiteral(MIRAVELT_BUILD_DIR) + QStringLiteral("/samples/camera/face.mp4"); }

// The tolerance is inclusive and holds for each channel by itself: with 4, a red of 196 matches
// 200 and 195 does not. Alpha is left out, so a caller that cares must check it.
bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

class TestCaptureSession : public QObject
{
    Q_OBJECT

private slots:
    void bgraConversion_data();
    void bgraConversion();
    void tinyFramesStayInTheirBuffer_data();
    void tinyFramesStayInTheirBuffer();
    void frameClockGrowsAcrossLoops();
    void videoFileThroughTheSession();
};

// Layouts that merely reorder bytes must come back exactly, hence 0. The YUV ones lose a little to
// rounding on the way there and back, hence 4.
void TestCaptureSession::bgraConversion_data()
{
    QTest::addColumn<QVideoFrameFormat::PixelFormat>("format");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("BGRA, read in place") << QVideoFrameFormat::Format_BGRA8888 << 0;
    QTest::newRow("BGRX") << QVideoFrameFormat::Format_BGRX8888 << 0;
    QTest::newRow("RGBA") << QVideoFrameFormat::Format_RGBA8888 << 0;
    QTest::newRow("YUV 4:2:0 planar (decoders)") << QVideoFrameFormat::Format_YUV420P << 4;
    QTest::newRow("NV12") << QVideoFrameFormat::Format_NV12 << 4;
    QTest::newRow("YUYV (webcams)") << QVideoFrameFormat::Format_YUYV << 4;
}

void TestCaptureSession::bgraConversion()
{
    QFETCH(QVideoFrameFormat::PixelFormat, format);
    QFETCH(int, tolerance);
    const QImage picture = quadrants(QSize(64, 48));
    const QVideoFrame frame = frameOf(picture, format);
    QVERIFY(frame.isValid());

    platform::BgraFrameConverter converter;
    QImage converted;
    // The copy is made inside the callback, so the checks below do not depend on how long the
    // converter keeps its bits.
    QVERIFY(converter.convert(frame, [&](const uchar *bits, int width, int height, int bytesPerRow) {
        converted = QImage(bits, width, height, bytesPerRow, QImage::Format_ARGB32_Premultiplied).copy();
    }));
    QCOMPARE(converted.size(), picture.size());
    // The centres of the 32x24 fields, well away from the colour edges, where chroma shared
    // between neighbouring pixels would mix two quadrants.
    const QPoint middles[4] = {{16, 12}, {48, 12}, {16, 36}, {48, 36}};
    for (int i = 0; i < 4; ++i) {
        const QRgb c = converted.pixel(middles[i]);
        QVERIFY2(near(c, kQuadrants[i], tolerance), qPrintable(QString("quadrant %1: %2").arg(i).arg(c, 8, 16)));
        QCOMPARE(qAlpha(c), 255); // opaque, whatever the padding byte held
    }
}

void TestCaptureSession::tinyFramesStayInTheirBuffer_data()
{
    QTest::addColumn<QVideoFrameFormat::PixelFormat>("format");
    QTest::addColumn<QSize>("size");
    // Sizes the frame layouts allow (4:2:0 needs even sides, 4:2:2 an even width), with rows
    // narrower than the scaler's blocks or a part of a block past them.
    const QList<QSize> evenSides{QSize(2, 2), QSize(6, 4), QSize(14, 14), QSize(18, 2)};
    const QList<QSize> evenWidths{QSize(2, 3), QSize(6, 5), QSize(14, 1)};
    // Gives 4 + 4 + 3 = 11 rows, each named by layout and size, such as "NV12 6x4".
    for (const auto &[format, name, sizes] : {std::tuple{QVideoFrameFormat::Format_YUV420P, "YUV 4:2:0", evenSides},
                                              std::tuple{QVideoFrameFormat::Format_NV12, "NV12", evenSides},
                                              std::tuple{QVideoFrameFormat::Format_YUYV, "YUYV", evenWidths}})
        for (const QSize size : sizes)
            QTest::addRow("%s %dx%d", name, size.width(), size.height()) << format << size;
}

// The scaler writes whole blocks of pixels to every row, past the end of a narrow picture's
// row: the converter's buffer must have room for that, or the heap is overwritten.
void TestCaptureSession::tinyFramesStayInTheirBuffer()
{
    QFETCH(QVideoFrameFormat::PixelFormat, format);
    QFETCH(QSize, size);
    // One colour all over, so shared chroma has no edge to blur and the last pixel has a known
    // value even at 2x2.
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(kQuadrants[1]);
    const QVideoFrame frame = frameOf(picture, format);
    QVERIFY(frame.isValid());

    // Each converter makes its buffer afresh, between other small blocks of the heap, so that
    // a write past it meets the allocator's bookkeeping.
    for (int round = 0; round < 100; ++round) {
        auto converter = std::make_unique<platform::BgraFrameConverter>();
        QImage converted;
        QVERIFY(converter->convert(frame, [&](const uchar *bits, int width, int height, int bytesPerRow) {
            converted = QImage(bits, width, height, bytesPerRow, QImage::Format_ARGB32_Premultiplied).copy();
        }));
        // Frees the converter's buffer inside the round, where a checking allocator can notice
        // damage; the deep copy stays readable.
        converter.reset();
        QCOMPARE(converted.size(), size);
        // The last pixel of the last row is the one lost first if a row or its tail were left out.
        const QRgb corner = converted.pixel(size.width() - 1, size.height() - 1);
        QVERIFY2(near(corner, kQuadrants[1], 8), qPrintable(QString::number(corner, 16)));
    }
}

void TestCaptureSession::frameClockGrowsAcrossLoops()
{
    // A file's stamps start again at every turn; the clock carries on one frame step later.
    platform::FrameClock clock;
    // The fourth stamp falls back from 80000 to 0 and must come out as 80000 + 40000 = 120000; the
    // next, 40000, then becomes 160000.
    QList<qint64> stamps;
    for (qint64 raw : {0, 40000, 80000, 0, 40000, 80000, 0})
        stamps << clock.timestamp(raw);
    QCOMPARE(stamps, (QList<qint64>{0, 40000, 80000, 120000, 160000, 200000, 240000}));

    // A file of one picture shows the same time at every turn: its stamps still grow.
    platform::FrameClock still;
    // With a single raw value there is no frame step to learn from. The short wait puts real time
    // between the turns, and only growth is checked, not its amount.
    qint64 last = still.timestamp(0);
    for (int turn = 0; turn < 3; ++turn) {
        QTest::qWait(2);
        const qint64 stamp = still.timestamp(0);
        QVERIFY2(stamp > last, qPrintable(QString("%1 after %2").arg(stamp).arg(last)));
        last = stamp;
    }
}

void TestCaptureSession::videoFileThroughTheSession()
{
    QVERIFY2(QFileInfo::exists(cameraSamplePath()), "the build generates the camera video");
    const auto device = CaptureDevice::videoFile(cameraSamplePath(), CaptureDevice::Mounting::Upright);
    const auto input = platform::CaptureDeviceInput::deviceInputWithDevice(device);
    QVERIFY(input);
    // Queue, recorder and output are declared before the session, so they are destroyed after it.
    platform::SerialQueue queue(QStringLiteral("myQueue"));
    FrameRecorder recorder(queue);
    auto output = std::make_shared<platform::CaptureVideoDataOutput>();
    output->setSampleBufferDelegate(&recorder, &queue);

    platform::CaptureSession session;
    QVERIFY(session.addInput(input));
    QVERIFY(!session.canAddInput(input)); // one input at a time
    session.addOutput(output);
    session.startRunning();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count() >= 15, 20000);
    session.stopRunning();
    // The empty task waits its turn behind deliveries already queued, so the count taken next
    // includes them. The second sync does the same for a frame that might have come during the 300
    // ms.
    queue.sync([] {});
    const int atStop = recorder.count();
    QTest::qWait(300);
    queue.sync([] {});
    QCOMPARE(recorder.count(), atStop); // a stopped session delivers nothing
    // Takes the delegate off while the recorder and the queue still exist, and before the
    // recorder's fields are read without its lock.
    output->setSampleBufferDelegate(nullptr, nullptr);

    QVERIFY(recorder.onQueue);
    QVERIFY(recorder.sizesRight);
    QVERIFY(recorder.timestampsGrow);
    // The decoded picture is the drawn room: the sky in its window at the upper left, the
    // wall at the upper right.
    QVERIFY2(near(recorder.first.pixel(60, 60), qRgb(0x8c, 0xc8, 0xf0), 30), "window");
    // The wide tolerance of 30 leaves room for lossy video coding: red 0x9f is 159, so 129 to 189
    // passes.
    QVERIFY2(near(recorder.first.pixel(620, 10), qRgb(0x9f, 0xb8, 0xc8), 30), "wall");
    // The preview frame must outlive the stop: the session ended its run above.
    QVERIFY(session.previewFrame().isValid());
    QCOMPARE(session.previewFrame().size(), QSize(640, 480));
}

// Makes the application object and runs the slots. The moc output is included below because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestCaptureSession)
#include "test_capture_session.moc"
