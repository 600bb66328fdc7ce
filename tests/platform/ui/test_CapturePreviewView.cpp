#include "platform/media/CaptureDeviceInput.h"
#include "platform/media/CaptureSession.h"
#include "platform/ui/media/CapturePreviewView.h"

#include <QFileInfo>
#include <QtTest>

namespace {
QString cameraSamplePath() { return QStringLiteral(MIRAVELT_BUILD_DIR) + QStringLiteral("/samples/camera/face.mp4"); }

// Pixels of the drawn face's red flower in the left and right halves of a picture.
std::pair<int, int> flowerPixels(const QImage &picture)
{
    int left = 0;
    int right = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) {
            const QRgb c = picture.pixel(x, y);
            if (qRed(c) > 170 && qGreen(c) < 110 && qBlue(c) < 150)
                ++(x < picture.width() / 2 ? left : right);
        }
    return {left, right};
}
} // namespace

class CapturePreviewViewTest : public QObject
{
    Q_OBJECT

private slots:
    // The live picture of a 640 x 480 camera in the 320 x 426 live picture rectangle: it covers
    // the whole view (aspect fill), turned by the tag it is given.
    void liveFrameFillsTheViewTurnedByItsTag()
    {
        QVERIFY2(QFileInfo::exists(cameraSamplePath()), "the build generates the camera video");
        const auto input = platform::CaptureDeviceInput::deviceInputWithDevice(
            platform::CaptureDevice::videoFile(cameraSamplePath(), platform::CaptureDevice::Mounting::Upright));
        QVERIFY(input);
        platform::CaptureSession session;
        session.addInput(input);
        platform::ui::CapturePreviewView view;
        view.resize(320, 426);
        view.setBackgroundColor(Qt::black);
        const QImage empty = view.grab().toImage();
        QCOMPARE(empty.pixelColor(160, 213), QColor(Qt::black)); // no frame yet: the plain background

        view.setSession(&session);
        session.startRunning();
        QTRY_VERIFY_WITH_TIMEOUT(!view.currentPicture().isNull(), 15000);
        session.stopRunning();

        view.setImageOrientation(platform::ImageOrientation::UpMirrored);
        const QImage mirrored = view.grab().toImage();
        for (QPoint corner : {QPoint(0, 0), QPoint(319, 0), QPoint(0, 425), QPoint(319, 425)})
            QVERIFY(mirrored.pixelColor(corner) != QColor(Qt::black));
        // Whichever picture of the moving face is shown, the edge of the lips may pass for a
        // few pixels of the flower's red: the flower itself is on one side.
        const auto [mirroredLeft, mirroredRight] = flowerPixels(mirrored);
        QVERIFY2(mirroredRight > 20 && mirroredLeft < mirroredRight / 10,
                 qPrintable(QStringLiteral("the flower is on the right of the mirrored picture (left %1, right %2)")
                                .arg(mirroredLeft)
                                .arg(mirroredRight)));

        view.setImageOrientation(platform::ImageOrientation::Right);
        QCOMPARE(view.currentPicture().size(), QSize(480, 640));
        if (qEnvironmentVariableIsSet("MIRAVELT_TEST_PNG"))
            mirrored.save(qEnvironmentVariable("MIRAVELT_TEST_PNG"));
    }
};

QTEST_MAIN(CapturePreviewViewTest)
#include "test_CapturePreviewView.moc"
