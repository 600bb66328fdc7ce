// The bundle's pictures in the rendition for the scale the window is drawn at.

#include "platform/foundation/Bundle.h"
#include "resources/ResourcesInit.h"

#include <QImage>
#include <QtTest>

using platform::Bundle;

class BundleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { miravelt_resources_init(); }

    void pictureForTheScale_data()
    {
        QTest::addColumn<double>("pixelsPerPoint");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QSize>("size");
        // The splash pictures by the names the launch asks for; the one-pixel ones are BMP.
        QTest::newRow("phone splash, 1x") << 1.0 << "Default@2x.png" << ":/bundle/Default.bmp" << QSize(320, 480);
        QTest::newRow("phone splash, 2x") << 2.0 << "Default@2x.png" << ":/bundle/Default@2x.png" << QSize(640, 960);
        QTest::newRow("pad splash, 1x") << 1.0 << "Lanuch_iPad.png" << ":/bundle/Lanuch_iPad.bmp" << QSize(768, 1024);
        QTest::newRow("pad splash, 2x") << 2.0 << "Lanuch_iPad.png" << ":/bundle/Lanuch_iPad@2x.png" << QSize(1536, 2048);
        QTest::newRow("a button, 1.25") << 1.25 << "btn_start.png" << ":/bundle/btn_start.png" << QSize(200, 60);
        QTest::newRow("a button, 1.5") << 1.5 << "btn_start.png" << ":/bundle/btn_start@2x.png" << QSize(400, 120);
        QTest::newRow("composer page, 1x") << 1.0 << "composer_background.png" << ":/bundle/composer_background.png"
                                           << QSize(320, 568);
        QTest::newRow("composer page, pad") << 2.0 << "composer_background.png" << ":/bundle/composer_background@2x.png"
                                            << QSize(640, 1136);
        QTest::newRow("asked at 2x, 1x") << 1.0 << "intro_page_2@2x.png" << ":/bundle/intro_page_2.png" << QSize(320, 480);
        // A picture of one size only is that picture at every scale.
        QTest::newRow("one size, 2x") << 2.0 << "btn_back.png" << ":/bundle/btn_back.png" << QSize(88, 88);
        QTest::newRow("none") << 1.0 << "nothing.png" << "" << QSize();
    }

    void pictureForTheScale()
    {
        QFETCH(double, pixelsPerPoint);
        QFETCH(QString, asked);
        QFETCH(QString, found);
        QFETCH(QSize, size);
        Bundle::setPixelsPerPoint(pixelsPerPoint);
        QCOMPARE(Bundle::pathForPicture(asked), found);
        if (!found.isEmpty())
            QCOMPARE(QImage(found).size(), size);
    }

    void styleSheetTakesTheSharpPicturesOfAWindowDrawnLarger()
    {
        const QString sheet = QStringLiteral("#menuBackground { border-image: url(:/bundle/menu_background.bmp); }\n"
                                             "#startBtn { border-image: url(:/bundle/btn_start.png); }\n"
                                             "#backBtn { border-image: url(:/bundle/btn_back.png); }");
        Bundle::setPixelsPerPoint(1.0);
        QCOMPARE(Bundle::styleSheetForScale(sheet), sheet);
        Bundle::setPixelsPerPoint(2.0);
        QCOMPARE(Bundle::styleSheetForScale(sheet),
                 QStringLiteral("#menuBackground { border-image: url(\":/bundle/menu_background@2x.bmp\"); }\n"
                                "#startBtn { border-image: url(\":/bundle/btn_start@2x.png\"); }\n"
                                "#backBtn { border-image: url(:/bundle/btn_back.png); }"));
    }

    void styleSheetDoublesTheSlicesOfASharpBorderImage()
    {
        // The slices are the picture's own pixels: kept for the small picture they would put
        // half the title band of the large one into the border.
        const QString sheet = QStringLiteral(
            "#ThemeViewController { border-image: url(:/bundle/theme_background.png) 52 0 0 0 stretch stretch; "
            "border-width: 52px 0px 0px 0px; }");
        Bundle::setPixelsPerPoint(1.0);
        QCOMPARE(Bundle::styleSheetForScale(sheet), sheet);
        QCOMPARE(Bundle::styleSheetForScale(sheet, 1.25), sheet);
        const QString sharp = QStringLiteral(
            "#ThemeViewController { border-image: url(\":/bundle/theme_background@2x.png\") 104 0 0 0 stretch stretch; "
            "border-width: 52px 0px 0px 0px; }");
        // The pad draws the design page at twice its points in a window of one pixel a point.
        QCOMPARE(Bundle::styleSheetForScale(sheet, 2.0), sharp);
        Bundle::setPixelsPerPoint(2.0);
        QCOMPARE(Bundle::styleSheetForScale(sheet), sharp);
    }
};

QTEST_GUILESS_MAIN(BundleTest)
#include "test_Bundle.moc"
