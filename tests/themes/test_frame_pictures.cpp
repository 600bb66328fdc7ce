// A frame's pictures as the frame picker keeps them: on a screen of one pixel a point, the
// 640 x 960 files come in at the 320 x 480 the composition stretches them to, with the very
// pixels that stretching makes (the soft edge of the opening included); on a 2x screen, whole.
#include "themes/FramePictures.h"

#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A frame with a soft-edged transparent opening over colourful borders.
QImage framePicture()
{
    QImage picture(640, 960, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&picture);
    QLinearGradient border(0, 0, 640, 960);
    border.setColorAt(0, QColor(230, 40, 90));
    border.setColorAt(1, QColor(250, 220, 30));
    p.fillRect(picture.rect(), border);
    QRadialGradient opening(QPointF(320, 440), 300);
    opening.setColorAt(0.0, Qt::black);
    opening.setColorAt(0.8, Qt::black);
    opening.setColorAt(1.0, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.setBrush(opening);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(320, 440), 260, 340);
    return picture;
}

// What the composition makes of a picture: stretched smoothly over 320 x 480 of transparent.
QImage stretched(const QImage &picture)
{
    QImage canvas(320, 480, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QRectF(0, 0, 320, 480), picture);
    return canvas;
}

} // namespace

class TestFramePictures : public QObject
{
    Q_OBJECT

private slots:
    void readAtTheSizeTheyAreDrawn()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("frame_1.png"));
        QVERIFY(framePicture().save(path));
        const QImage file = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);

        const QImage onePixelAPoint = FramePictures::read(path, 1.0);
        QCOMPARE(onePixelAPoint.format(), QImage::Format_ARGB32_Premultiplied);
        QVERIFY(onePixelAPoint == stretched(file));

        const QImage twoPixelsAPoint = FramePictures::read(path, 2.0);
        QVERIFY(twoPixelsAPoint == file);

        QVERIFY(FramePictures::read(folder.filePath(QStringLiteral("missing.png")), 1.0).isNull());
    }
};

QTEST_MAIN(TestFramePictures)
#include "test_frame_pictures.moc"
