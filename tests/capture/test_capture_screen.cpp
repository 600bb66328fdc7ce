// The capture screen over the file camera: buttons and their states, the count display
// across a stop and a restart, and the way on to the composer.
#include "support/QuickExitTestMain.h"
#include "app/Greeting.h"
#include "app/SoundEffects.h"
#include "app/ThemeLibrary.h"
#include "capture/HeadFrameCapture.h"
#include "capture/TakePhotoViewController.h"
#include "composer/screens/DIYViewController.h"
#include "launcher/wiring/GreetingScreenFactory.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/media/CapturePreviewView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support_capture.h"

#include <QLabel>
#include <QMediaDevices>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class SilentSounds : public SoundEffects
{
public:
    void playBackgroundSoundEffect(const QString &) override {}
};

// A window whose stack has a frame-picker stand-in under a fresh capture screen.
struct CaptureFixture
{
    explicit CaptureFixture(const QString &device = QStringLiteral("phone"))
    {
        platform::HomeDirectory::setPath(home.path());
        platform::DeviceFacts::current().setModelName(device);
        platform::Settings::instance().reset();
        platform::Settings::instance().setValue("camera", cameraSamplePath());
        for (int i = 0; i < 4; ++i) {
            QImage frame(320, 480, QImage::Format_ARGB32_Premultiplied);
            frame.fill(Qt::transparent);
            greeting.framePictures->append(frame);
        }
        window = std::make_unique<platform::ui::Window>(platform::DeviceFacts::current().screenPoints());
        auto *picker = new platform::ui::Screen();
        picker->setObjectName(QStringLiteral("PicFrameViewController"));
        navigation = new platform::ui::NavigationController(picker);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        screen = new TakePhotoViewController(AppServices{greeting, library, sounds, flow});
        navigation->pushViewController(screen, false);
    }
    ~CaptureFixture()
    {
        // Screens popped earlier go first: they empty the greeting's lists as they go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::Settings::instance().reset();
        platform::DeviceFacts::current().setModelName(QStringLiteral("phone"));
    }

    QTemporaryDir home;
    Greeting greeting;
    ThemeLibrary library;
    SilentSounds sounds;
    GreetingScreenFactory flow;
    std::unique_ptr<platform::ui::Window> window;
    platform::ui::NavigationController *navigation = nullptr;
    TakePhotoViewController *screen = nullptr;
};

} // namespace

class CaptureScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        while (platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlert())
            alert->pressButton(0);
    }

    void opensOnTheFrontCameraWithTheFlashHidden()
    {
        CaptureFixture f;
        TakePhotoViewController *s = f.screen;
        QVERIFY(s->changeCameraBtn->isSelected());
        QVERIFY(!s->flashBtn->isVisible());
        QVERIFY(!s->okBtn->isVisible());
        QCOMPARE(s->frameLabel->text(), QStringLiteral("70"));
        QVERIFY(s->frameImageView->isAnimating());
        QCOMPARE(s->frameImageView->animationDuration(), 1.75);
        QCOMPARE(s->livePictureView->geometry(), QRect(0, 0, 320, 426));
        s->changeCameraBtn->click();
        QVERIFY(!s->changeCameraBtn->isSelected());
        QVERIFY(s->flashBtn->isVisible());
        s->changeCameraBtn->click();
        QVERIFY(!s->flashBtn->isVisible());
    }

    // No camera at all: the frame still shows, over a plain background.
    void withoutACameraTheFrameStillShows()
    {
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("this machine has a camera");
        CaptureFixture f;
        platform::Settings::instance().setValue("camera", QString());
        f.greeting.framePictures->removeAll();
        QImage frame(320, 480, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        QPainter(&frame).fillRect(0, 0, 320, 40, QColor(200, 20, 20));
        f.greeting.framePictures->append(frame);
        auto *screen = new TakePhotoViewController(AppServices{f.greeting, f.library, f.sounds, f.flow});
        f.navigation->pushViewController(screen, false);
        const QImage shot = screen->grab().toImage();
        QCOMPARE(shot.pixelColor(160, 20), QColor(200, 20, 20));
        const QColor middle = shot.pixelColor(160, 240);
        QVERIFY2(middle.alpha() == 255 && middle.red() == middle.green() && middle.green() == middle.blue(),
                 qPrintable(middle.name()));
    }

    void tallPhoneHasATallerLivePicture()
    {
        CaptureFixture f(QStringLiteral("phone5"));
        QCOMPARE(TakePhotoViewController::livePictureRect(), QRectF(0, 0, 320, 514));
        QCOMPARE(f.screen->livePictureView->geometry(), QRect(0, 0, 320, 514));
    }

    // Stopped at 30 or more, started again: "70" until the next refresh, then the frames
    // left; at 70 it stops by itself.
    void stopAndRestartCountDownToTheLimit()
    {
        CaptureFixture f;
        TakePhotoViewController *s = f.screen;
        s->captureBtn->click();
        QVERIFY(s->captureBtn->isSelected());
        QVERIFY(s->okBtn->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(f.greeting.headPictures->count() >= 30, 30000);
        s->captureBtn->click();
        QVERIFY(!s->captureBtn->isSelected());
        const int kept = int(f.greeting.headPictures->count());
        QCOMPARE(s->frameLabel->text(), QString::number(70 - kept));

        QStringList shown;
        connect(&s->capture(), &HeadFrameCapture::frameLabelTextChanged, this,
                [&shown](const QString &text) { shown.append(text); });
        s->captureBtn->click();
        QCOMPARE(s->frameLabel->text(), QStringLiteral("70"));
        QTRY_VERIFY_WITH_TIMEOUT(!s->captureBtn->isSelected(), 30000);
        QCOMPARE(f.greeting.headPictures->count(), 70);
        QCOMPARE(s->frameLabel->text(), QStringLiteral("0"));
        // The display only counts down, from where the first run stopped, and never below 0.
        QVERIFY(shown.size() >= 2);
        QCOMPARE(shown.first(), QStringLiteral("70"));
        QVERIFY2(shown.at(1).toInt() <= 70 - kept, qPrintable(shown.join(',')));
        for (qsizetype i = 2; i < shown.size(); ++i)
            QVERIFY2(shown.at(i).toInt() < shown.at(i - 1).toInt() && shown.at(i).toInt() >= 0, qPrintable(shown.join(',')));
    }

    void nextNeedsHeadFrames()
    {
        CaptureFixture f;
        TakePhotoViewController *s = f.screen;
        s->nextStepAction(s->okBtn);
        platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("提示信息"));
        QCOMPARE(f.window->topScreen(), s);
        alert->pressButton(0);

        s->captureBtn->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.greeting.headPictures->count() >= 3, 30000);
        s->okBtn->click();
        QVERIFY(!platform::ui::AlertView::visibleAlert());
        auto *composer = qobject_cast<DIYViewController *>(f.window->topScreen());
        QVERIFY(composer);
        QVERIFY(f.greeting.headPictures->count() >= 3);
        QCOMPARE(composer->headImageView->animationImages().size(), f.greeting.headPictures->count());

        // Back from the composer: its head frames are gone and the screen starts over.
        composer->backBtn->click();
        QTRY_COMPARE(f.window->topScreen(), s);
        QTRY_VERIFY(f.greeting.headPictures->isEmpty());
        QCOMPARE(s->frameLabel->text(), QStringLiteral("70"));
        QVERIFY(!s->okBtn->isVisible());
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(CaptureScreenTest)
#include "test_capture_screen.moc"
