// The face fit on the capture queue's own path, with the real detector: a real face filmed
// while it moves and grows lands in the frame's opening and holds still when it does; the
// larger of two faces wins; without a face or without an opening the head frames are the
// plain ones, pixel for pixel; and where a frame's opening is.
#include "app/shared/VideoFormat.h"
#include "capture/FaceFit.h"
#include "capture/FrameOpening.h"
#include "capture/HeadFrameCapture.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Settings.h"
#include "platform/media/PictureList.h"
#include "platform/vision/VisionLoader.h"
#include "support_capture.h"
#include "support_face.h"

#include <QPainter>
#include <QTest>

#include <cmath>

using Mounting = platform::CaptureDevice::Mounting;

namespace {

// An opening off the head frame's middle, as the sample frames have theirs: the plain head
// frame puts the face below and beside it.
const QRect kOpening(90, 60, 150, 200);

// The output and its queue, as the session wires them, with the capture as delegate.
struct FramePath
{
    explicit FramePath(HeadFrameCapture &capture) { output.setSampleBufferDelegate(&capture, &queue); }
    ~FramePath() { output.setSampleBufferDelegate(nullptr, nullptr); }
    // Offers one frame and waits until the queue has handled it, so none is dropped as late.
    void offer(const QVideoFrame &frame, qint64 timestampUs)
    {
        output.offer(frame, timestampUs);
        queue.sync([] {});
    }
    platform::SerialQueue queue{QStringLiteral("myQueue")};
    platform::CaptureVideoDataOutput output;
};

// A capture filming through a frame with these pictures, the face fit on.
struct Filming
{
    explicit Filming(const QList<QImage> &framePictures, bool front = true)
    {
        capture.setFaceFitEnabled(true);
        capture.setFramePictures(framePictures);
        capture.initFlags();
        capture.useCamera(front);
        capture.startAVconnection();
    }
    std::shared_ptr<platform::PictureList> heads = std::make_shared<platform::PictureList>();
    HeadFrameCapture capture{heads};
    FramePath path{capture};
};

// The largest face the detector sees in a head frame.
std::optional<QRectF> faceIn(platform::vision::Vision &vision, const QImage &head)
{
    const QImage grey = head.convertToFormat(QImage::Format_Grayscale8);
    std::optional<QRectF> best;
    for (const QRect &box : vision.faces({grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine())}, 40, 400))
        if (!best || box.width() > best->width())
            best = QRectF(box);
    return best;
}

// How far the cut moved between two head frames, in head-frame pixels: its farthest edge.
double moved(const QRectF &a, const QRectF &b)
{
    return double(VideoFormat::kWidth) / b.width() *
           std::max({std::abs(a.left() - b.left()), std::abs(a.top() - b.top()), std::abs(a.right() - b.right()),
                     std::abs(a.bottom() - b.bottom())});
}

// The astronaut photograph of python3-skimage: a real face.
QImage astronaut()
{
    static const QImage photo(QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png"));
    return photo;
}

QImage wall(QSize size = QSize(640, 480))
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(90, 106, 120));
    return picture;
}

// An upright picture that is not symmetric either way, with no face: four coloured quadrants.
QImage quadrants()
{
    QImage image(640, 480, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(0, 0, 320, 240, QColor(220, 30, 30));
    p.fillRect(320, 0, 320, 240, QColor(30, 200, 40));
    p.fillRect(0, 240, 320, 240, QColor(30, 50, 220));
    p.fillRect(320, 240, 320, 240, QColor(230, 220, 40));
    return image;
}

QImage withPhoto(QImage picture, const QRect &where)
{
    QPainter(&picture).drawImage(where, astronaut());
    return picture;
}

} // namespace

class TestFaceFit : public QObject
{
    Q_OBJECT
    std::shared_ptr<platform::vision::Vision> m_vision;

private slots:
    void initTestCase()
    {
        QVERIFY2(!astronaut().isNull(), "the photograph of python3-skimage");
        m_vision = platform::vision::VisionLoader::shared().wait();
        QVERIFY2(m_vision, "the vision module loads");
    }
    void init() { platform::Settings::instance().reset(); }

    void movingFaceLandsInTheOpening();
    void largerOfTwoFacesIsFitted();
    void plainHeadFramesWhenThereIsNothingToFit_data();
    void plainHeadFramesWhenThereIsNothingToFit();
    void openingOfAFrame_data();
    void openingOfAFrame();
};

// The camera video of a real face: still, moving right and up while it grows, still again,
// and back. Every frame goes through the capture output, as the camera delivers them.
void TestFaceFit::movingFaceLandsInTheOpening()
{
    Filming filming({frameWithOpening(kOpening)});
    qint64 offset = 0;
    for (int turn = 0; turn < 2 && filming.heads->count() < 70; ++turn) {
        qint64 last = 0;
        QVERIFY(forEachVideoFrame(photoCameraSamplePath(), [&](const QVideoFrame &frame, qint64 timeUs) {
            filming.path.offer(frame, offset + timeUs);
            last = timeUs;
        }));
        offset += last + 40000;
    }
    const QList<QImage> heads = filming.heads->snapshot();
    const QList<HeadFrameCapture::KeptCut> cuts = filming.capture.keptCuts();
    QCOMPARE(heads.size(), 70);
    QCOMPARE(cuts.size(), heads.size());
    if (qEnvironmentVariableIsSet("MIRAVELT_TEST_PNG_DIR"))
        for (int i : {0, 12, 24, 40, 56})
            heads[i].save(QStringLiteral("%1/fitted_%2.png").arg(qEnvironmentVariable("MIRAVELT_TEST_PNG_DIR")).arg(i));

    const QPointF centre = QRectF(kOpening).center();
    int stillPairs = 0;
    for (int i = 8; i < heads.size(); ++i) { // after the first second
        const std::optional<QRectF> face = faceIn(*m_vision, heads[i]);
        QVERIFY2(face && cuts[i].region, qPrintable(QStringLiteral("no fitted face in head frame %1").arg(i)));
        const QRectF head = FaceFit::withMargin(*face);
        const double off = QLineF(head.center(), centre).length();
        const double height = head.height() / kOpening.height();
        QVERIFY2(off <= 12 && std::abs(height - 1) <= 0.15,
                 qPrintable(QStringLiteral("head frame %1: the face is %2 px off the opening's centre, %3 of its height")
                                .arg(i)
                                .arg(off, 0, 'f', 1)
                                .arg(height, 0, 'f', 2)));
        // Where the face has held still for a second (the video's 1-2 s and 5-6 s), the cut
        // holds still too.
        const auto still = [](qint64 us) {
            const double t = std::fmod(double(us) / 1e6, 8.0);
            return (t >= 1.0 && t <= 2.0) || (t >= 5.0 && t <= 6.0);
        };
        if (still(cuts[i - 1].timestampUs) && still(cuts[i].timestampUs)) {
            ++stillPairs;
            const double by = moved(*cuts[i - 1].region, *cuts[i].region);
            QVERIFY2(by < 3, qPrintable(QStringLiteral("a still face's cut moved by %1 px at head frame %2").arg(by).arg(i)));
        }
    }
    QVERIFY(stillPairs >= 10);
}

// Two people in the picture: the nearer one, whose face is larger, is the one fitted, even
// when the other one's face is found first.
void TestFaceFit::largerOfTwoFacesIsFitted()
{
    // The rear camera: the head frame is the picture as it is, not mirrored.
    Filming filming({frameWithOpening(kOpening)}, false);
    const QImage small = withPhoto(wall(), QRect(10, 40, 300, 300));
    const QImage both = withPhoto(small, QRect(250, 20, 420, 420));
    // The whole picture is searched again within two seconds; the cut then moves over.
    for (int i = 0; i < 28; ++i)
        filming.path.offer(bgraVideoFrame(i < 4 ? small : both), i * 125000);
    const QList<QImage> heads = filming.heads->snapshot();
    const QList<HeadFrameCapture::KeptCut> cuts = filming.capture.keptCuts();
    QCOMPARE(heads.size(), 28);
    QVERIFY(cuts[3].region && cuts[3].region->center().x() < 320);
    // The face of the large photograph is about 90 px tall, right of the middle.
    const QRectF cut = cuts.last().region.value_or(QRectF());
    QVERIFY2(cut.center().x() > 400, qPrintable(QStringLiteral("the cut is centred at %1").arg(cut.center().x())));
    const std::optional<QRectF> face = faceIn(*m_vision, heads.last());
    QVERIFY(face);
    QVERIFY(QLineF(FaceFit::withMargin(*face).center(), QRectF(kOpening).center()).length() <= 12);
}

void TestFaceFit::plainHeadFramesWhenThereIsNothingToFit_data()
{
    QTest::addColumn<QImage>("camera");
    QTest::addColumn<QImage>("frame");
    QTest::addColumn<bool>("fit");

    const QImage face = withPhoto(wall(), QRect(160, 40, 400, 400));
    QImage opaque(320, 480, QImage::Format_ARGB32_Premultiplied);
    opaque.fill(QColor(30, 120, 90));
    // Transparent from the middle to the bottom edge: an open side, no opening.
    QImage openBelow = opaque;
    {
        QPainter p(&openBelow);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(QRect(60, 120, 200, 360), Qt::transparent);
    }
    QImage tinyHole = opaque;
    {
        QPainter p(&tinyHole);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(QRect(150, 200, 20, 20), Qt::transparent);
    }
    QTest::newRow("no face: quadrants") << quadrants() << frameWithOpening(kOpening) << true;
    QTest::newRow("no face: a plain wall") << wall() << frameWithOpening(kOpening) << true;
    QTest::newRow("a frame without a transparent part") << face << opaque << true;
    QTest::newRow("a frame open at one side") << face << openBelow << true;
    QTest::newRow("a frame with a hole too small for a face") << face << tinyHole << true;
    QTest::newRow("the fit switched off") << face << frameWithOpening(kOpening) << false;
}

void TestFaceFit::plainHeadFramesWhenThereIsNothingToFit()
{
    QFETCH(QImage, camera);
    QFETCH(QImage, frame);
    QFETCH(bool, fit);
    Filming filming({frame});
    filming.capture.setFaceFitEnabled(fit);
    const QImage plain = HeadFrameCapture::headFrame(camera, true, Mounting::Upright);
    for (int i = 0; i < 10; ++i)
        filming.path.offer(bgraVideoFrame(camera), i * 125000);
    const QList<QImage> heads = filming.heads->snapshot();
    QCOMPARE(heads.size(), 10);
    for (const QImage &head : heads)
        QVERIFY(head == plain);
    for (const HeadFrameCapture::KeptCut &cut : filming.capture.keptCuts())
        QVERIFY(!cut.region);
    QVERIFY(!filming.capture.fitRegion());
}

void TestFaceFit::openingOfAFrame_data()
{
    QTest::addColumn<QList<QImage>>("pictures");
    QTest::addColumn<QRect>("opening"); // empty: none

    // Pictures of the sample frames' size: the opening is in head-frame coordinates all the same.
    const QImage large = frameWithOpening(kOpening).scaled(640, 960);
    QTest::newRow("an oval opening") << QList<QImage>{frameWithOpening(kOpening)} << kOpening;
    QTest::newRow("pictures twice the head frame's size") << QList<QImage>{large} << kOpening;

    QImage twoHoles = frameWithOpening(QRect(40, 300, 80, 100));
    {
        QPainter p(&twoHoles);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setBrush(Qt::black);
        p.drawEllipse(QRect(150, 60, 140, 180));
    }
    QTest::newRow("the larger of two holes") << QList<QImage>{twoHoles} << QRect(150, 60, 140, 180);

    // An animation whose second picture puts a garland across the opening's top: what stays
    // open in all of them is below it.
    QImage garland = frameWithOpening(kOpening);
    QPainter(&garland).fillRect(QRect(0, 0, 320, 110), QColor(200, 160, 40));
    QTest::newRow("open in every picture") << QList<QImage>{frameWithOpening(kOpening), garland}
                                           << QRect(90, 110, 150, 150);

    QImage opaque(320, 480, QImage::Format_ARGB32_Premultiplied);
    opaque.fill(QColor(30, 120, 90));
    QImage clear(320, 480, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    QTest::newRow("opaque") << QList<QImage>{opaque} << QRect();
    QTest::newRow("transparent throughout") << QList<QImage>{clear} << QRect();
    QTest::newRow("no pictures") << QList<QImage>{} << QRect();
}

void TestFaceFit::openingOfAFrame()
{
    QFETCH(QList<QImage>, pictures);
    QFETCH(QRect, opening);
    const std::optional<QRectF> found = FrameOpening::find(pictures, QSize(320, 480), *m_vision);
    if (opening.isEmpty()) {
        QVERIFY(!found);
        return;
    }
    QVERIFY(found);
    // Antialiased edges may count a pixel either way.
    for (const auto &[got, wanted] : {std::pair{found->left(), double(opening.left())},
                                      std::pair{found->top(), double(opening.top())},
                                      std::pair{found->right(), double(opening.x() + opening.width())},
                                      std::pair{found->bottom(), double(opening.y() + opening.height())}})
        QVERIFY2(std::abs(got - wanted) <= 1.5, qPrintable(QStringLiteral("%1 for %2").arg(got).arg(wanted)));
}

QTEST_MAIN(TestFaceFit)
#include "test_face_fit.moc"
