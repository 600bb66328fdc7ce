/*
 * Checks how an image view derives its geometry and how its picture animation ends. The tests set
 * a bounds size, a centre and a transform, then compare the frame that results, the bounding box
 * of the transformed bounds. They also check that the centre keeps its fractions when the view is
 * shown, and that an ordinary setGeometry replaces both centre and bounds.
 */
#include "platform/ui/ImageView.h"

#include <QtTest>

#include <cmath>

class ImageViewTest : public QObject
{
    Q_OBJECT

private slots:
    void frameIsTheBoundingRectOfTheTransformedBounds_data()
    {
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<QRectF>("frame");
        // A 100 x 50 view centred on (200, 150).
        QTest::newRow("identity") << QTransform() << QRectF(150, 125, 100, 50);
        // Width and height swap about the centre: 200 - 50 / 2 = 175 and 150 - 100 / 2 = 100.
        QTest::newRow("quarter turn") << QTransform().rotate(90) << QRectF(175, 100, 50, 100);
        QTest::newRow("scale 2") << QTransform().scale(2, 2) << QRectF(100, 100, 200, 100);
        // A turned box is w cos + h sin wide and w sin + h cos high; at 45 degrees both are about
        // 106.07.
        const double side = 100 * std::cos(M_PI / 4) + 50 * std::sin(M_PI / 4);
        QTest::newRow("45 degrees") << QTransform().rotate(45) << QRectF(200 - side / 2, 150 - side / 2, side, side);
    }
    void frameIsTheBoundingRectOfTheTransformedBounds()
    {
        QFETCH(QTransform, transform);
        QFETCH(QRectF, frame);
        QWidget parent;
        platform::ui::ImageView view(&parent);
        view.setBoundsSize(QSizeF(100, 50));
        view.setCenter(QPointF(200, 150));
        view.setTransform(transform);
        const QRectF got = view.frame();
        QVERIFY2(std::abs(got.x() - frame.x()) < 1e-6 && std::abs(got.y() - frame.y()) < 1e-6 &&
                     std::abs(got.width() - frame.width()) < 1e-6 && std::abs(got.height() - frame.height()) < 1e-6,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
        QCOMPARE(view.boundsSize(), QSizeF(100, 50)); // the transform never changes the bounds
        // For the quarter turn m11 is 0 and m12 is 1, which gives 90 degrees; scaling evenly
        // leaves the angle at 0.
        QVERIFY(std::abs(view.rotationAngle() - std::atan2(transform.m12(), transform.m11())) < 1e-9);
    }

    void aFractionalCentreSurvivesBeingShown()
    {
        QWidget parent;
        parent.resize(400, 400);
        auto *view = new platform::ui::ImageView(&parent);
        view->hide();
        view->setBoundsSize(QSizeF(61, 41));
        // The top left corner falls at (69.75, 60.25), which whole-pixel widget geometry cannot
        // hold, so a centre worked out from that geometry would be off.
        view->setCenter(QPointF(100.25, 80.75));
        parent.show();
        view->show();
        QCoreApplication::processEvents();
        QCOMPARE(view->center(), QPointF(100.25, 80.75));
        QCOMPARE(view->boundsSize(), QSizeF(61, 41));
        // Laid out by its parent like any widget, it follows its new geometry.
        view->setGeometry(10, 20, 30, 40);
        // 10 + 30 / 2 = 25 and 20 + 40 / 2 = 40.
        QCOMPARE(view->center(), QPointF(25, 40));
        QCOMPARE(view->boundsSize(), QSizeF(30, 40));
    }

    void animationStopsAfterItsRepeatCount()
    {
        platform::ui::ImageView view;
        QImage red(4, 4, QImage::Format_ARGB32_Premultiplied);
        red.fill(Qt::red);
        QImage blue = red;
        blue.fill(Qt::blue);
        view.setAnimationImages({red, blue});
        view.setAnimationDuration(0.04);
        view.setAnimationRepeatCount(2);
        view.startAnimating();
        QVERIFY(view.isAnimating());
        QTRY_VERIFY_WITH_TIMEOUT(!view.isAnimating(), 2000);
        view.setAnimationRepeatCount(0); // for ever
        view.startAnimating();
        // Long enough for a run limited to two rounds of 0.04 s to have ended.
        QTest::qWait(200);
        QVERIFY(view.isAnimating());
        view.stopAnimating();
        QVERIFY(!view.isAnimating());
    }
};

QTEST_MAIN(ImageViewTest)
#include "test_ImageView.moc"
