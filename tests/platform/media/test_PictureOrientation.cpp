#include "platform/media/PictureOrientation.h"

#include <QPainter>
#include <QRadialGradient>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using platform::ImageOrientation;

Q_DECLARE_METATYPE(ImageOrientation)

namespace {

// Smooth colour running one way in red and the other in blue, a soft blob and a hard-edged
// bar: every turn or mirror shows, and so does a filter that is not bilinear.
QImage scene(QSize size, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(255 * x / size.width(), 90, 255 * y / size.height()));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient blob(size.width() * 0.35, size.height() * 0.4, size.height() * 0.3);
    blob.setColorAt(0, QColor(250, 210, 170));
    blob.setColorAt(1, QColor(250, 210, 170, 0));
    p.fillRect(image.rect(), blob);
    // Its edges off the pixel grid of any simple ratio.
    p.fillRect(QRectF(size.width() * 0.6 + 1.3, size.height() * 0.1 + 1.3, size.width() * 0.15, size.height() * 0.7),
               QColor(20, 240, 20));
    p.end();
    return image.convertToFormat(format);
}

// What the fast path must show: QPainter's smooth stretch of the region to the canvas turned
// back, then Qt's own exact turn and mirror.
QImage reference(const QImage &picture, ImageOrientation orientation, const QRect &region, QSize size)
{
    const bool quarterTurn = platform::displayTransform(orientation, QSizeF(1, 1)).m11() == 0;
    QImage stretched(quarterTurn ? size.transposed() : size, QImage::Format_ARGB32_Premultiplied);
    stretched.fill(Qt::transparent);
    QPainter p(&stretched);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(stretched.rect(), picture, region);
    p.end();
    return platform::orientedImage(stretched, orientation);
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

} // namespace

class TestPictureOrientation : public QObject
{
    Q_OBJECT

private slots:
    void matchesPainterAndTurn_data();
    void matchesPainterAndTurn();
    void displayedRegion_data();
    void displayedRegion();
    void regionPastTheEdge();
};

void TestPictureOrientation::matchesPainterAndTurn_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<ImageOrientation>("orientation");
    QTest::addColumn<QRect>("region");
    QTest::addColumn<QSize>("size");

    const QImage camera = scene(QSize(640, 480));
    QTest::newRow("phone front camera, tag 6") << camera << ImageOrientation::LeftMirrored << camera.rect() << QSize(320, 480);
    QTest::newRow("phone rear camera, tag 3") << camera << ImageOrientation::Right << camera.rect() << QSize(320, 480);
    QTest::newRow("upright front camera, 2:3 region")
        << camera << ImageOrientation::UpMirrored << QRect(160, 0, 320, 480) << QSize(320, 480);
    QTest::newRow("upright rear camera, 2:3 region") << camera << ImageOrientation::Up << QRect(160, 0, 320, 480) << QSize(320, 480);

    // Odd sizes, narrower one way and wider the other, a row count that is no multiple of four.
    const QImage odd = scene(QSize(101, 77));
    for (ImageOrientation tag : {ImageOrientation::Up, ImageOrientation::Down, ImageOrientation::Left, ImageOrientation::Right,
                                 ImageOrientation::UpMirrored, ImageOrientation::DownMirrored, ImageOrientation::LeftMirrored,
                                 ImageOrientation::RightMirrored})
        QTest::addRow("odd sizes, tag %d", int(tag)) << odd << tag << odd.rect() << QSize(61, 131);

    // A small region blown up, the bar just beside its right edge: the edges of the region
    // repeat, nothing beside it is read.
    QTest::newRow("region enlarged") << camera << ImageOrientation::Right << QRect(348, 200, 37, 23) << QSize(90, 150);
    // Not premultiplied, partly transparent: brought to premultiplied before mixing.
    QImage translucent = scene(QSize(160, 120), QImage::Format_ARGB32);
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, y, (translucent.pixel(x, y) & 0xffffff) | (uint(2 * x % 256) << 24));
    QTest::newRow("unpremultiplied source") << translucent << ImageOrientation::LeftMirrored << translucent.rect()
                                            << QSize(90, 130);
}

void TestPictureOrientation::matchesPainterAndTurn()
{
    QFETCH(QImage, picture);
    QFETCH(ImageOrientation, orientation);
    QFETCH(QRect, region);
    QFETCH(QSize, size);

    const QImage fast = platform::orientedStretchedImage(picture, orientation, region, size);
    QCOMPARE(fast.size(), size);
    QCOMPARE(fast.format(), QImage::Format_ARGB32_Premultiplied);
    const int difference = largestDifference(fast, reference(picture, orientation, region, size));
    QVERIFY2(difference <= 3, qPrintable(QStringLiteral("largest channel difference %1").arg(difference)));
}

void TestPictureOrientation::displayedRegion_data()
{
    QTest::addColumn<ImageOrientation>("orientation");
    QTest::addColumn<QRectF>("region"); // displayed coordinates
    // Regions that fall between pixels, zoomed in and out, under a mirror and a quarter turn.
    QTest::newRow("mirrored, zoomed in") << ImageOrientation::UpMirrored << QRectF(210.25, 40.5, 150.5, 225.75);
    QTest::newRow("upright, zoomed out") << ImageOrientation::Up << QRectF(20.5, 10.25, 600.5, 450.5);
    QTest::newRow("phone front camera, tag 6") << ImageOrientation::LeftMirrored << QRectF(100.5, 200.25, 240.5, 360.5);
    QTest::newRow("phone rear camera, tag 3") << ImageOrientation::Right << QRectF(60.75, 90.5, 200.25, 300.5);
}

// A region of the picture as displayed is what QPainter shows of the turned picture there.
void TestPictureOrientation::displayedRegion()
{
    QFETCH(ImageOrientation, orientation);
    QFETCH(QRectF, region);
    const QImage camera = scene(QSize(640, 480));
    const QSize size(320, 480);
    const QImage fast = platform::orientedRegionImage(camera, orientation, region, size);
    QCOMPARE(fast.size(), size);
    QImage wanted(size, QImage::Format_ARGB32_Premultiplied);
    wanted.fill(Qt::transparent);
    QPainter p(&wanted);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(wanted.rect()), platform::orientedImage(camera, orientation), region);
    p.end();
    // QPainter's own filter differs a little at sharp edges; the frame's border aside.
    const QRect inner = wanted.rect().adjusted(2, 2, -2, -2);
    const int difference = largestDifference(fast.copy(inner), wanted.copy(inner));
    QVERIFY2(difference <= 12, qPrintable(QStringLiteral("largest channel difference %1").arg(difference)));

    // Drawn into a given canvas, the same pixels.
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::red);
    QCOMPARE(platform::orientedRegionImage(camera, orientation, region, size, canvas), fast);
}

// Past the picture's edge, its edge pixels repeat.
void TestPictureOrientation::regionPastTheEdge()
{
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgb(10, 200, 30));
    for (int y = 0; y < 30; ++y)
        picture.setPixel(0, y, qRgb(250, 20, 20));
    const QImage wide = platform::orientedRegionImage(picture, ImageOrientation::Up, QRectF(-40, 0, 80, 30), QSize(80, 30));
    for (int y = 0; y < 30; y += 7) {
        QCOMPARE(wide.pixel(0, y), qRgb(250, 20, 20));
        QCOMPARE(wide.pixel(39, y), qRgb(250, 20, 20));
        QCOMPARE(wide.pixel(79, y), qRgb(10, 200, 30));
    }
}

QTEST_MAIN(TestPictureOrientation)
#include "test_PictureOrientation.moc"
