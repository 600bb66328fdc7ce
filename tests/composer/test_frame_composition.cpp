/*
 * Tests how FrameComposition turns lists of head frames, frame pictures and accessory pictures
 * into the final pictures of a video. Most tests build a Fixture, fill its lists, run stage 1
 * (combineHeadFrameImage), which writes headFramePictures, then stage 2 (combineReadyImage), which
 * reads that list and writes readyPictures. Others call a one-pass or single-stage method and
 * require the pictures the two stages give. Pairing is read back from pixels, since the index of a
 * source picture is coded in its colour. Blending is checked on reproducible noise, either against
 * the per-entry operations or against plain QPainter drawing. Successful stages empty their input
 * lists, so tests keep their own copies or snapshots of what they compare later.
 */
#include "composer/FrameComposition.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <memory>

using platform::PictureList;
using platform::PictureListPtr;

namespace {

// The colour is written as a raw pixel value, so in this premultiplied format it must already be
// premultiplied. The callers pass opaque colours or fully transparent black, which are the same in
// both forms.
QImage solid(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Opaque border of the given colour around a transparent opening (the middle half).
QImage framePicture(QSize size, QRgb border)
{
    QImage image = solid(size, border);
    QPainter p(&image);
    // Clear mode sets the covered pixels to zero. Under the default source-over mode a transparent
    // fill would leave the border colour in place and there would be no opening.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // For a 32 x 48 picture the opening is 16 x 24 at (8, 12); stretched ten times it covers (80,
    // 120) to (240, 360).
    p.fillRect(QRect(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2), Qt::transparent);
    return image;
}

// Every bit pattern matters when comparing two ways of blending: random premultiplied pixels.
QImage noise(QSize size, quint32 seed, QImage::Format format)
{
    // A fixed seed makes the noise repeatable: two calls with the same arguments give equal
    // pictures, so separate fixtures can be filled alike without sharing memory.
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Roughly a quarter of the pixels are forced to be opaque, so that full coverage is
            // exercised along with arbitrary partial alpha.
            const int alpha = random.bounded(4) == 0 ? 255 : random.bounded(256);
            // A premultiplied channel may not exceed its alpha. bounded(alpha + 1) yields 0 to
            // alpha, and for alpha 0 it yields only 0.
            line[x] = qRgba(random.bounded(alpha + 1), random.bounded(alpha + 1), random.bounded(alpha + 1), alpha);
        }
    }
    return format == image.format() ? image : image.convertToFormat(format);
}

// The shared state and composer views a composition works with.
struct Fixture
{
    // The lists come before the composition because members are initialised in declaration order
    // and its initialiser reads them. The composition can also make readyPictures point to another
    // list, and tests see that through this member, so these pointer variables themselves are
    // shared state, not just the lists behind them.
    PictureListPtr headPictures = std::make_shared<PictureList>();
    PictureListPtr framePictures = std::make_shared<PictureList>();
    PictureListPtr accessoryPictures = std::make_shared<PictureList>();
    PictureListPtr headFramePictures = std::make_shared<PictureList>();
    PictureListPtr readyPictures = std::make_shared<PictureList>();
    // Starts with a 320 x 480 view at the origin and no accessory; setFrameViewRect and
    // placeAccessory change that.
    FrameComposition composition{
        {headPictures, framePictures, accessoryPictures, headFramePictures, readyPictures},
        QRectF(0, 0, 320, 480), std::nullopt};
    // Kept so that a test can hand the same placement to rotatedImageFromImageView that the
    // composition was given.
    AccessoryPlacement placement;
    QList<QImage> heads, frames, accessories; // what a test put in, when it keeps them

    // Places an accessory as the composer does: natural size of its first picture, then transform.
    void placeAccessory(const QList<QImage> &pictures, QPointF center, const QTransform &transform = {})
    {
        accessoryPictures->replaceAll(pictures);
        // first() needs a non-empty list. A test that wants an accessory without pictures has to
        // place one first and replace the list afterwards.
        placement = {center, QSizeF(pictures.first().size()), transform};
        composition.setAccessory(placement);
    }
};

// Bounding rectangle of the pixels that are more than half opaque, so faint antialiased edges do
// not widen it. A picture without such pixels gives the null QRect, because uniting starts from a
// null rectangle.
QRect opaqueArea(const QImage &image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 127)
                area |= QRect(x, y, 1, 1);
    return area;
}

// The composition drawn with nothing but QPainter, picture by picture: each onto transparent,
// smooth and antialiased, stretched into its rectangle.
QImage drawnOnTransparent(QSize size, const QList<std::pair<QImage, QRectF>> &layers)
{
    QImage canvas = solid(size, qRgba(0, 0, 0, 0));
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto &[picture, target] : layers)
        p.drawImage(target, picture);
    return canvas;
}

// Compares raw bytes, thus each colour and alpha channel separately. A mismatch in size or format
// returns 256, one more than two bytes can differ, so it fails whatever tolerance the caller
// applies.
int largestByteDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (qsizetype i = 0; i < a.bytesPerLine(); ++i)
            largest = std::max(largest, std::abs(int(a.constScanLine(y)[i]) - int(b.constScanLine(y)[i])));
    return largest;
}

} // namespace

// Qt Test runs the private slots; a slot whose name ends in _data supplies the rows for the slot
// it is named after, which then runs once per row. The tests that work on lists create their own
// Fixture, so no pictures or placements carry over between rows or tests.
class TestFrameComposition : public QObject
{
    Q_OBJECT

private slots:
    void headFramePairing_data();
    void headFramePairing();
    void accessoryPairing();
    void stackingOrder();
    void withoutAccessoryNamesTheSameList();
    void emptyInputs_data();
    void emptyInputs();
    void boundingRect_data();
    void boundingRect();
    void turnedPicture_data();
    void turnedPicture();
    void accessoryPlacement_data();
    void accessoryPlacement();
    void stagesMatchPerEntryOperations_data();
    void stagesMatchPerEntryOperations();
    void onePassLeavesWhatTheTwoStagesLeave_data();
    void onePassLeavesWhatTheTwoStagesLeave();
    void headFramesHeldByNobodyElseTakeTheirFinalPictures();
    void stageTwoAloneLeavesWhatCombineReadyImageLeaves();
};

// The result has as many entries as the longer list, and the shorter one starts over. With 70
// heads and 12 frame pictures, entry 69 takes frame picture 69 % 12 = 9; with 5 heads and 12 frame
// pictures, entry 5 takes head 0 again.
void TestFrameComposition::headFramePairing_data()
{
    QTest::addColumn<int>("heads");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QList<int>>("expectedHeads"); // head index of each entry; empty: entry i is head i
    QTest::addColumn<QList<int>>("expectedFrames");

    QList<int> frameOf70;
    for (int i = 0; i < 70; ++i)
        frameOf70 << i % 12;
    QTest::newRow("70 heads, 12 frame pictures") << 70 << 12 << QList<int>() << frameOf70;
    QTest::newRow("5 heads, 12 frame pictures")
        << 5 << 12 << QList<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    QTest::newRow("one head, one frame picture") << 1 << 1 << QList<int>{0} << QList<int>{0};
}

// Finds out which pictures were paired by decoding two pixels of each entry: red at the centre
// gives the head, green in the border gives the frame picture.
void TestFrameComposition::headFramePairing()
{
    QFETCH(int, heads);
    QFETCH(int, frames);
    QFETCH(QList<int>, expectedHeads);
    QFETCH(QList<int>, expectedFrames);
    // An empty list from the data row stands for the identity pairing, entry i with head i, and is
    // spelled out here so the loop below can compare each entry the same way.
    if (expectedHeads.isEmpty())
        for (int i = 0; i < expectedFrames.size(); ++i)
            expectedHeads << i;

    Fixture f;
    // Red is i + 1, so head 0 is not mistaken for a missing picture, whose red would be 0. The
    // largest value here, 70, fits a channel.
    for (int i = 0; i < heads; ++i)
        f.headPictures->append(solid(QSize(320, 480), qRgb(i + 1, 10, 10)));
    for (int i = 0; i < frames; ++i) // small frame pictures, stretched 10 times
        f.framePictures->append(framePicture(QSize(32, 48), qRgb(200, 2 * i + 1, 0)));

    f.composition.combineHeadFrameImage();

    const QList<QImage> result = f.headFramePictures->snapshot();
    // A failed QCOMPARE leaves the test, so the loop does not index past the expected lists.
    QCOMPARE(result.size(), expectedHeads.size());
    for (int i = 0; i < result.size(); ++i) {
        QCOMPARE(result[i].size(), QSize(320, 480));
        QCOMPARE(result[i].format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(qRed(result[i].pixel(160, 240)) - 1, expectedHeads[i]);      // through the opening
        // Green was 2 * i + 1, so frame picture 11 has 23 and (23 - 1) / 2 = 11. Integer division
        // gives the same index for 24, which tolerates stretching that rounds one step up.
        QCOMPARE((qGreen(result[i].pixel(20, 20)) - 1) / 2, expectedFrames[i]); // the border
    }
    // A successful stage 1 consumes both inputs; emptyInputs checks that a stage that cannot run
    // keeps them.
    QVERIFY(f.headPictures->isEmpty());
    QVERIFY(f.framePictures->isEmpty());
}

void TestFrameComposition::accessoryPairing()
{
    Fixture f;
    // The view's origin is subtracted from screen positions: an accessory centred at (110, 120)
    // lands at (100, 100) on the canvas, the pixel sampled below.
    f.composition.setFrameViewRect(QRectF(10, 20, 300, 450));
    for (int i = 0; i < 70; ++i)
        f.headFramePictures->append(solid(QSize(320, 480), qRgb(i + 1, 0, 0)));
    QList<QImage> accessories;
    // Green steps of 20 from 10 keep the eight accessories apart: accessory 7 has 150, and (150 -
    // 10) / 20 = 7.
    for (int i = 0; i < 8; ++i)
        accessories << solid(QSize(20, 20), qRgb(0, 20 * i + 10, 0));
    f.placeAccessory(accessories, QPointF(110, 120)); // (90, 90)..(110, 110) on the canvas

    f.composition.combineReadyImage();

    const QList<QImage> result = f.readyPictures->snapshot();
    QCOMPARE(result.size(), 70);
    for (int i = 0; i < result.size(); ++i) {
        QCOMPARE(result[i].size(), QSize(300, 450)); // the frame view's size
        // Pixel (5, 5) lies outside the accessory, so its red still tells which head-frame picture
        // is underneath, even after stretching to the smaller view.
        QCOMPARE(qRed(result[i].pixel(5, 5)) - 1, i);
        QCOMPARE((qGreen(result[i].pixel(100, 100)) - 10) / 20, i % 8);
    }
    QCOMPARE(qGreen(result[8].pixel(100, 100)), 10); // accessory 7 is followed by accessory 0
    QVERIFY(f.headFramePictures->isEmpty());
    QVERIFY(f.accessoryPictures->isEmpty());
}

// Samples four places where different layers must win: the bare border, the bare opening, and the
// accessory over each of them. Pixel (65, 105) is left of the opening's edge at x = 80, while (95,
// 135) is inside the opening.
void TestFrameComposition::stackingOrder()
{
    Fixture f;
    f.headPictures->append(solid(QSize(320, 480), qRgb(255, 0, 0)));
    f.framePictures->append(framePicture(QSize(640, 960), qRgb(0, 0, 255))); // opening (80,120)-(240,360)
    // The accessory straddles the border and the opening: (60, 100)..(100, 140).
    f.placeAccessory({solid(QSize(40, 40), qRgb(0, 255, 0))}, QPointF(80, 120));

    f.composition.combineHeadFrameImage();
    f.composition.combineReadyImage();

    const QList<QImage> result = f.readyPictures->snapshot();
    QCOMPARE(result.size(), 1);
    const QImage &picture = result.first();
    QCOMPARE(picture.pixel(20, 20), qRgb(0, 0, 255));   // frame over head
    QCOMPARE(picture.pixel(160, 240), qRgb(255, 0, 0)); // head through the opening
    QCOMPARE(picture.pixel(65, 105), qRgb(0, 255, 0));  // accessory over the frame
    QCOMPARE(picture.pixel(95, 135), qRgb(0, 255, 0));  // accessory over the head
}

void TestFrameComposition::withoutAccessoryNamesTheSameList()
{
    Fixture f;
    // A second owner of the original ready list. Stage 2 makes readyPictures point elsewhere, so
    // without this pointer the test could not check that the old list was emptied.
    const PictureListPtr previousReady = f.readyPictures;
    previousReady->append(solid(QSize(4, 4), qRgb(1, 2, 3)));
    f.headPictures->replaceAll({solid(QSize(320, 480), qRgb(9, 9, 9))});
    f.framePictures->replaceAll({framePicture(QSize(320, 480), qRgb(7, 7, 7))});
    f.accessoryPictures->append(solid(QSize(4, 4), qRgb(4, 5, 6))); // loaded, but the accessory was removed

    f.composition.combineHeadFrameImage();
    // Taken before stage 2, so the comparison below shows that without an accessory the picture
    // passes through unchanged.
    const QImage composed = f.headFramePictures->at(0);
    f.composition.combineReadyImage();

    QCOMPARE(f.readyPictures.get(), f.headFramePictures.get());
    QCOMPARE(f.readyPictures->count(), 1);
    QCOMPARE(f.readyPictures->at(0), composed);
    QVERIFY(previousReady->isEmpty());
    QVERIFY(f.accessoryPictures->isEmpty());

    // Running again over the shared list must neither empty it nor, with an accessory,
    // throw away its own input.
    f.composition.combineReadyImage();
    QCOMPARE(f.readyPictures->count(), 1);
    // Both names stand for one list at this point. With an accessory the output needs a list of
    // its own again, because the head-frame pictures are read while the final ones are made and
    // are dropped afterwards.
    f.placeAccessory({solid(QSize(10, 10), qRgb(0, 255, 0))}, QPointF(50, 50));
    f.composition.combineReadyImage();
    QVERIFY(f.readyPictures.get() != f.headFramePictures.get());
    QCOMPARE(f.readyPictures->count(), 1);
    QCOMPARE(f.readyPictures->at(0).pixel(50, 50), qRgb(0, 255, 0));
    QVERIFY(f.headFramePictures->isEmpty());
}

void TestFrameComposition::emptyInputs_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("first");  // heads (stage 1) or head-frame pictures (stage 2)
    QTest::addColumn<int>("second"); // frame pictures (stage 1) or accessory pictures (stage 2)

    QTest::newRow("no head frames") << 1 << 0 << 3;
    QTest::newRow("no frame pictures") << 1 << 2 << 0;
    QTest::newRow("no head-frame pictures") << 2 << 0 << 2;
    QTest::newRow("accessory without pictures") << 2 << 2 << 0;
}

// When either input of a stage is empty, the stage must clear its output, so that no stale picture
// survives, and leave its inputs untouched. A placed accessory with an empty picture list counts
// as such a case and does not fall back to the pictures without accessory.
void TestFrameComposition::emptyInputs()
{
    QFETCH(int, stage);
    QFETCH(int, first);
    QFETCH(int, second);

    Fixture f;
    const QImage stale = solid(QSize(8, 8), qRgb(1, 1, 1));
    if (stage == 1) {
        for (int i = 0; i < first; ++i)
            f.headPictures->append(solid(QSize(320, 480), qRgb(50, 0, 0)));
        for (int i = 0; i < second; ++i)
            f.framePictures->append(framePicture(QSize(32, 48), qRgb(0, 50, 0)));
        f.headFramePictures->append(stale);
        f.composition.combineHeadFrameImage();
        QVERIFY(f.headFramePictures->isEmpty());
        QCOMPARE(f.headPictures->count(), first);
        QCOMPARE(f.framePictures->count(), second);
    } else {
        for (int i = 0; i < first; ++i)
            f.headFramePictures->append(solid(QSize(320, 480), qRgb(50, 0, 0)));
        f.placeAccessory({solid(QSize(10, 10), qRgb(0, 50, 0))}, QPointF(50, 50));
        // placeAccessory needs at least one picture, so the accessory is placed with one and the
        // list is then set to the wanted count, which may be 0. The parentheses select the
        // constructor that repeats a value.
        f.accessoryPictures->replaceAll(QList<QImage>(second, solid(QSize(10, 10), qRgb(0, 50, 0))));
        f.readyPictures->append(stale);
        f.composition.combineReadyImage();
        QVERIFY(f.readyPictures->isEmpty());
        QCOMPARE(f.headFramePictures->count(), first);
        QCOMPARE(f.accessoryPictures->count(), second);
    }
}

// Angles are in radians and the rectangle turns about its own centre. For (10, 20, 100, 60) the
// centre is (60, 50); a quarter turn gives 60 x 100 around it, so the left edge is 60 - 30 = 30
// and the top is 50 - 50 = 0.
void TestFrameComposition::boundingRect_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QRectF>("expected");

    QTest::newRow("0 degrees") << QRectF(10, 20, 100, 60) << 0.0 << QRectF(10, 20, 100, 60);
    QTest::newRow("+90 degrees swaps") << QRectF(10, 20, 100, 60) << M_PI_2 << QRectF(30, 0, 60, 100);
    QTest::newRow("-90 degrees swaps") << QRectF(10, 20, 100, 60) << -M_PI_2 << QRectF(30, 0, 60, 100);
    QTest::newRow("180 degrees") << QRectF(10, 20, 100, 60) << M_PI << QRectF(10, 20, 100, 60);
    const double diagonal = 100 * M_SQRT2;
    // A turned square is as wide as its diagonal, about 141.42, so its left and top edges lie at
    // 50 - 70.71 = -20.71.
    QTest::newRow("45 degrees on 100 x 100")
        << QRectF(0, 0, 100, 100) << M_PI_4 << QRectF(50 - diagonal / 2, 50 - diagonal / 2, diagonal, diagonal);
}

void TestFrameComposition::boundingRect()
{
    QFETCH(QRectF, rect);
    QFETCH(double, angle);
    QFETCH(QRectF, expected);

    const QRectF box = FrameComposition::getBoundingRectAfterRotation(rect, angle);
    // Leaves room for single-precision rounding and for sines and cosines that are not exactly 0
    // at right angles.
    const double tolerance = 1e-4;
    QVERIFY2(std::abs(box.x() - expected.x()) < tolerance, qPrintable(QString::number(box.x())));
    QVERIFY2(std::abs(box.y() - expected.y()) < tolerance, qPrintable(QString::number(box.y())));
    QVERIFY2(std::abs(box.width() - expected.width()) < tolerance, qPrintable(QString::number(box.width())));
    QVERIFY2(std::abs(box.height() - expected.height()) < tolerance, qPrintable(QString::number(box.height())));
    // The result is single precision.
    QVERIFY(double(float(box.width())) == box.width());
    QVERIFY(double(float(box.x())) == box.x());
}

// The red square starts at the top left of a 40 x 20 picture. A clockwise quarter turn takes it to
// the top right of a 20 x 40 picture, covering x from 10 to 20, so (15, 5) is red; the opposite
// turn takes it to the bottom left.
void TestFrameComposition::turnedPicture_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QSize>("expectedSize");
    QTest::addColumn<QPoint>("redCorner"); // where the picture's top-left (red) quarter lands

    QTest::newRow("0 degrees") << QTransform() << QSize(40, 20) << QPoint(5, 5);
    QTest::newRow("+90 degrees turns clockwise") << QTransform().rotate(90) << QSize(20, 40) << QPoint(15, 5);
    QTest::newRow("-90 degrees") << QTransform().rotate(-90) << QSize(20, 40) << QPoint(5, 35);
    QTest::newRow("180 degrees") << QTransform().rotate(180) << QSize(40, 20) << QPoint(35, 15);
    QTest::newRow("scale is not applied") << QTransform().rotate(90).scale(2, 2) << QSize(20, 40) << QPoint(15, 5);
    QTest::newRow("drag is not applied") << QTransform().translate(33, -12) << QSize(40, 20) << QPoint(5, 5);
}

void TestFrameComposition::turnedPicture()
{
    QFETCH(QTransform, transform);
    QFETCH(QSize, expectedSize);
    QFETCH(QPoint, redCorner);

    QImage picture = solid(QSize(40, 20), qRgb(0, 0, 255));
    // The painter is a temporary that ends with this statement, so painting is over before the
    // picture is put in a list.
    QPainter(&picture).fillRect(QRect(0, 0, 10, 10), Qt::red);
    Fixture f;
    f.placeAccessory({picture}, QPointF(100, 100), transform);

    const QImage turned = f.composition.rotatedImageFromImageView(picture, f.placement);
    QCOMPARE(turned.size(), expectedSize);
    QCOMPARE(turned.pixel(redCorner), qRgb(255, 0, 0));
    // The 180 degree row also keeps the size, so the angle has to be checked too. At angle zero
    // the picture must come back identical, even when the placement has a drag.
    if (expectedSize == picture.size() && qFuzzyIsNull(f.placement.rotationAngle()))
        QCOMPARE(turned, picture);
}

// Expected areas follow from centre minus view origin, then half the scaled size. For the first
// row (60, 95) - (10, 20) = (50, 75), and half of 20 is 10, giving (40, 65); at scale 2 half is
// 20, giving (30, 55).
void TestFrameComposition::accessoryPlacement_data()
{
    QTest::addColumn<QPointF>("center"); // accessory view centre on screen
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QRect>("covered"); // on the canvas of the frame view at (10, 20)

    QTest::newRow("natural size") << QPointF(60, 95) << QTransform() << QRect(40, 65, 20, 20);
    QTest::newRow("scale 2 doubles width and height") << QPointF(60, 95) << QTransform().scale(2, 2) << QRect(30, 55, 40, 40);
    QTest::newRow("turned 90 and scaled 2") << QPointF(60, 95) << QTransform().rotate(90).scale(2, 2) << QRect(30, 55, 40, 40);
    // The centre is at x = 95 on the canvas, so the accessory spans 85 to 105 and is cut at the
    // canvas width of 100, leaving 15 columns.
    QTest::newRow("sticks out on the right") << QPointF(105, 95) << QTransform() << QRect(85, 65, 15, 20);
    // The centre is at (5, 5), so the accessory would start at (-5, -5); only the 15 x 15 part
    // from the origin remains.
    QTest::newRow("negative position") << QPointF(15, 25) << QTransform() << QRect(0, 0, 15, 15);
    // The drag moves the centre to y = 75 - 200 = -125, so nothing is covered and opaqueArea
    // returns the null rectangle.
    QTest::newRow("dragged out above") << QPointF(60, 95) << QTransform().translate(0, -200) << QRect();
}

void TestFrameComposition::accessoryPlacement()
{
    QFETCH(QPointF, center);
    QFETCH(QTransform, transform);
    QFETCH(QRect, covered);

    Fixture f;
    f.composition.setFrameViewRect(QRectF(10, 20, 100, 150));
    const QImage white = solid(QSize(20, 20), qRgb(255, 255, 255));
    f.placeAccessory({white}, center, transform);

    const QImage turned = f.composition.rotatedImageFromImageView(white, f.placement);
    // The base is transparent, so opaque pixels in the result can come only from the accessory. It
    // is also half the view's size, which shows that the result takes its size from the view and
    // not from the base.
    const QImage result = f.composition.accessoryAddImage(solid(QSize(50, 75), qRgba(0, 0, 0, 0)), turned);
    QCOMPARE(result.size(), QSize(100, 150));
    QCOMPARE(opaqueArea(result), covered);
}

void TestFrameComposition::stagesMatchPerEntryOperations_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("premultiplied pictures") << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("straight-alpha pictures") << int(QImage::Format_ARGB32);
}

// The stages reuse stretched frame pictures and turned accessory pictures; the result must be
// exactly what the per-entry operations give.
void TestFrameComposition::stagesMatchPerEntryOperations()
{
    // Only frame and accessory pictures vary in format; the heads are premultiplied in both rows.
    QFETCH(int, format);
    const auto pictureFormat = QImage::Format(format);

    QList<QImage> heads, frames, accessories;
    // Seven heads against three frame and three accessory pictures make each of those serve
    // several entries: entries 0, 3 and 6 share picture 0. A reused picture that had been altered
    // along the way would show up in the later entries.
    for (quint32 i = 0; i < 7; ++i)
        heads << noise(QSize(320, 480), 100 + i, QImage::Format_ARGB32_Premultiplied);
    for (quint32 i = 0; i < 3; ++i)
        frames << noise(QSize(640, 960), 200 + i, pictureFormat);
    for (quint32 i = 0; i < 3; ++i)
        accessories << noise(QSize(61, 47), 300 + i, pictureFormat);

    Fixture f;
    f.composition.setFrameViewRect(QRectF(0, 44, 320, 480));
    f.headPictures->replaceAll(heads);
    f.framePictures->replaceAll(frames);
    // Fractional positions, an oblique angle and a non-integer scale force resampling, so a
    // different order of turning and stretching would change pixels.
    f.placeAccessory(accessories, QPointF(123.4, 210.7), QTransform().translate(3.3, -1.7).rotate(33).scale(1.3, 1.3));

    f.composition.combineHeadFrameImage();
    // Must be taken before stage 2, which empties this list.
    const QList<QImage> headFrames = f.headFramePictures->snapshot();
    f.composition.combineReadyImage();
    const QList<QImage> ready = f.readyPictures->snapshot();

    QCOMPARE(headFrames.size(), 7);
    QCOMPARE(ready.size(), 7);
    for (int i = 0; i < 7; ++i) {
        // Uses the local lists, because the ones in the fixture were emptied by the stages.
        const QImage expectedHeadFrame = f.composition.addImage(heads[i], frames[i % 3]);
        QVERIFY2(headFrames[i] == expectedHeadFrame, qPrintable(QString("head-frame picture %1").arg(i)));
        const QImage turned = f.composition.rotatedImageFromImageView(accessories[i % 3], f.placement);
        const QImage expectedReady = f.composition.accessoryAddImage(expectedHeadFrame, turned);
        QVERIFY2(ready[i] == expectedReady, qPrintable(QString("final picture %1").arg(i)));
    }
}

void TestFrameComposition::onePassLeavesWhatTheTwoStagesLeave_data()
{
    QTest::addColumn<int>("heads");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("accessories"); // 0: none placed
    QTest::newRow("no accessory") << 7 << 3 << 0;
    QTest::newRow("accessory shorter than the head frames") << 7 << 3 << 2;
    QTest::newRow("accessory longer than the head frames") << 2 << 3 << 5;
}

// The composer's next step composes in one pass; its pictures and the state of the five lists
// must be those of stage 1 followed by stage 2.
void TestFrameComposition::onePassLeavesWhatTheTwoStagesLeave()
{
    QFETCH(int, heads);
    QFETCH(int, frames);
    QFETCH(int, accessories);
    // Fills a fixture from fixed seeds, so both fixtures start with equal pictures and any
    // difference at the end comes from the way of composing.
    const auto fill = [&](Fixture &f) {
        f.composition.setFrameViewRect(QRectF(8, 48, 240, 360));
        QList<QImage> h, fr, a;
        for (int i = 0; i < heads; ++i)
            h << noise(QSize(320, 480), 10 + quint32(i), QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < frames; ++i)
            fr << noise(QSize(640, 960), 20 + quint32(i), QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < accessories; ++i)
            a << noise(QSize(61, 47), 30 + quint32(i), QImage::Format_ARGB32_Premultiplied);
        f.headPictures->replaceAll(h);
        f.framePictures->replaceAll(fr);
        // Needed for the QPainter comparison after the lists are emptied. These copies also share
        // the heads' pixels, so drawing in the heads' own memory is left to
        // headFramesHeldByNobodyElseTakeTheirFinalPictures.
        f.heads = h;
        f.frames = fr;
        f.accessories = a;
        // With no accessories the placement stays unset, which is what selects the path without
        // accessory; placeAccessory could not take the empty list anyway.
        if (accessories > 0)
            f.placeAccessory(a, QPointF(98.3, 148.6), QTransform().rotate(30).scale(1.3, 1.3));
    };
    Fixture stages;
    fill(stages);
    stages.composition.combineHeadFrameImage();
    stages.composition.combineReadyImage();
    Fixture onePass;
    fill(onePass);
    onePass.composition.composeFinalPictures();

    const QList<QImage> expected = stages.readyPictures->snapshot();
    const QList<QImage> actual = onePass.readyPictures->snapshot();
    QCOMPARE(actual.size(), expected.size());
    // With 2 heads, 3 frame pictures and 5 accessories, stage 1 gives 3 pictures and stage 2
    // repeats them to reach 5.
    QCOMPARE(actual.size(), accessories > 0 ? std::max(std::max(heads, frames), accessories) : std::max(heads, frames));
    for (qsizetype i = 0; i < actual.size(); ++i)
        QVERIFY2(actual[i] == expected[i], qPrintable(QString("final picture %1").arg(i)));

    // And they are the pictures QPainter alone draws. Without an accessory, to the bit; the
    // accessory is stretched once onto transparent and laid on each picture, where a sample
    // position at its edge may round the other way.
    const QRectF video(0, 0, 320, 480);
    const QSizeF view(240, 360);
    for (int i = 0; i < actual.size(); ++i) {
        // Pairing happens in two steps, so the index wraps over the head-frame pictures first.
        // With 2 heads and 3 frame pictures, entry 4 uses head-frame picture 4 % 3 = 1 and so head
        // 1; taking 4 % 2 directly would wrongly give head 0.
        const int h = i % std::max(heads, frames);
        QImage picture = drawnOnTransparent(QSize(320, 480), {{stages.heads[h % heads], video},
                                                              {stages.frames[h % frames], video}});
        if (accessories > 0) {
            const QImage turned = stages.composition.rotatedImageFromImageView(stages.accessories[i % accessories],
                                                                               stages.placement);
            // The placement's frame is in screen coordinates; the shift by (-8, -48) undoes the
            // view origin set in fill, and the two must be changed together.
            picture = drawnOnTransparent(view.toSize(), {{picture, QRectF(QPointF(0, 0), view)},
                                                         {turned, stages.placement.frame().translated(-8, -48)}});
        }
        const int largest = largestByteDifference(actual[i], picture);
        QVERIFY2(largest <= (accessories > 0 ? 2 : 0), qPrintable(QString("final picture %1: %2").arg(i).arg(largest)));
    }
    QVERIFY(onePass.headPictures->isEmpty() && onePass.framePictures->isEmpty() && onePass.accessoryPictures->isEmpty());
    // Without an accessory both names stand for one list; with one, the head-frame pictures are gone.
    QCOMPARE(onePass.readyPictures == onePass.headFramePictures, accessories == 0);
    QCOMPARE(onePass.headFramePictures->count(), stages.headFramePictures->count());
}

// Without an accessory the final pictures are drawn in the head frames' own memory, except for
// a head frame that something else still holds: that one stays as it was.
void TestFrameComposition::headFramesHeldByNobodyElseTakeTheirFinalPictures()
{
    // There are more heads than frame pictures, so each head belongs to exactly one entry and its
    // memory can be matched with the entry of the same index.
    constexpr int kHeads = 6, kFrames = 4, kHeld = 2;
    QList<QImage> frames;
    for (int i = 0; i < kFrames; ++i)
        frames << noise(i % 2 ? QSize(640, 960) : QSize(320, 480), 20 + quint32(i), QImage::Format_ARGB32_Premultiplied);
    Fixture stages;
    Fixture inPlace;
    QList<const uchar *> memory;
    QImage held, heldBefore;
    {
        // The inner scope matters: once this list is gone, only the fixture's list holds the
        // heads, apart from the one kept in held. A list living longer would make each head
        // shared.
        QList<QImage> heads;
        for (int i = 0; i < kHeads; ++i)
            heads << noise(QSize(320, 480), 10 + quint32(i), QImage::Format_ARGB32_Premultiplied);
        QList<QImage> copies;
        // Deep copies give the other fixture its own pixels; plain copies would keep the heads
        // shared.
        for (const QImage &head : heads)
            copies << head.copy();
        stages.headPictures->replaceAll(copies);
        // constBits() does not detach, so the address recorded is that of the pixels handed to the
        // composition.
        for (const QImage &head : heads)
            memory << head.constBits();
        held = heads[kHeld];
        // A deep copy of the content, to prove later that the held head was not drawn on.
        heldBefore = held.copy();
        inPlace.headPictures->replaceAll(heads);
    }
    stages.framePictures->replaceAll(frames);
    inPlace.framePictures->replaceAll(frames);
    stages.composition.combineHeadFrameImage();
    stages.composition.combineReadyImage();
    inPlace.composition.composeFinalPictures();

    const QList<QImage> expected = stages.readyPictures->snapshot();
    const QList<QImage> actual = inPlace.readyPictures->snapshot();
    QCOMPARE(actual.size(), kHeads);
    for (int i = 0; i < kHeads; ++i) {
        QVERIFY2(actual[i] == expected[i], qPrintable(QString("final picture %1").arg(i)));
        // The address is unchanged for each entry but the held one, whose final picture must live
        // in new memory.
        QCOMPARE(actual[i].constBits() == memory[i], i != kHeld);
    }
    QVERIFY(held == heldBefore);
    QVERIFY(held.constBits() == memory[kHeld]);
    QVERIFY(inPlace.readyPictures == inPlace.headFramePictures);
}

// Head-frame pictures composed earlier get their accessory as stage 2 gives it, to the bit.
void TestFrameComposition::stageTwoAloneLeavesWhatCombineReadyImageLeaves()
{
    QList<QImage> headFrames, accessories;
    for (int i = 0; i < 5; ++i)
        headFrames << noise(QSize(320, 480), 40 + quint32(i), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 3; ++i)
        accessories << noise(QSize(61, 47), 50 + quint32(i), QImage::Format_ARGB32_Premultiplied);
    Fixture stage, alone;
    // Iterates over pointers so that the fixtures themselves are filled, and with identical input.
    for (Fixture *f : {&stage, &alone}) {
        f->composition.setFrameViewRect(QRectF(8, 48, 240, 360));
        f->headFramePictures->replaceAll(headFrames);
        f->placeAccessory(accessories, QPointF(98.3, 148.6), QTransform().rotate(30).scale(1.3, 1.3));
    }
    stage.composition.combineReadyImage();
    alone.composition.composeReadyPictures();

    const QList<QImage> expected = stage.readyPictures->snapshot();
    const QList<QImage> actual = alone.readyPictures->snapshot();
    // Five head-frame pictures and three accessories give five results; the accessories start over
    // at entry 3.
    QCOMPARE(actual.size(), 5);
    for (int i = 0; i < actual.size(); ++i)
        QVERIFY2(actual[i] == expected[i], qPrintable(QString("final picture %1").arg(i)));
    QVERIFY(alone.headFramePictures->isEmpty() && alone.accessoryPictures->isEmpty());
    // With an accessory the results need their own list, since the head-frame list is emptied.
    QVERIFY(alone.readyPictures != alone.headFramePictures);
}

// Supplies main(). The .moc include after it is needed because a class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(TestFrameComposition)
#include "test_frame_composition.moc"
