// The face fit on the capture screen, filming the camera video of a real face: the live
// picture shows the fitted face in the frame's opening; the switch turns the fit off and on by
// mouse and keyboard, and the choice is remembered, unless the setting says otherwise.
#include "support/QuickExitTestMain.h"
#include "app/Greeting.h"
#include "app/SoundEffects.h"
#include "app/ThemeLibrary.h"
#include "capture/FaceFit.h"
#include "capture/FaceFitSetting.h"
#include "capture/HeadFrameCapture.h"
#include "capture/screens/TakePhotoViewController.h"
#include "launcher/wiring/GreetingScreenFactory.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/media/CapturePreviewView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/vision/VisionLoader.h"
#include "support_face.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const QRect kOpening(90, 60, 150, 200);

class SilentSounds : public SoundEffects
{
public:
    void playBackgroundSoundEffect(const QString &) override {}
};

struct FitFixture
{
    FitFixture()
    {
        platform::HomeDirectory::setPath(home.path());
        platform::UserDefaults::standard().reload();
        platform::Settings::instance().reset();
        platform::Settings::instance().setValue("camera", photoCameraSamplePath());
        greeting.framePictures->append(frameWithOpening(kOpening));
        window = std::make_unique<platform::ui::Window>(platform::DeviceFacts::current().screenPoints());
        auto *picker = new platform::ui::Screen();
        picker->setObjectName(QStringLiteral("PicFrameViewController"));
        navigation = new platform::ui::NavigationController(picker);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    ~FitFixture()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::Settings::instance().reset();
    }
    TakePhotoViewController *push()
    {
        auto *screen = new TakePhotoViewController(AppServices{greeting, library, sounds, flow});
        navigation->pushViewController(screen, false);
        return screen;
    }
    void pop()
    {
        navigation->popViewController(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir home;
    Greeting greeting;
    ThemeLibrary library;
    SilentSounds sounds;
    GreetingScreenFactory flow;
    std::unique_ptr<platform::ui::Window> window;
    platform::ui::NavigationController *navigation = nullptr;
};

} // namespace

class FaceFitScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void liveShowsTheFittedFace()
    {
        const std::shared_ptr<platform::vision::Vision> vision = platform::vision::VisionLoader::shared().wait();
        QVERIFY(vision);
        FitFixture f;
        TakePhotoViewController *s = f.push();
        QVERIFY(s->faceFitBtn->isSelected());
        QVERIFY(s->capture().isFaceFitEnabled());
        QVERIFY(!s->faceFitBtn->accessibleName().isEmpty() && !s->faceFitBtn->accessibleDescription().isEmpty());
        QVERIFY(s->faceFitBtn->focusPolicy() & Qt::TabFocus);

        // Before filming, the live picture already shows the cut the head frames will have: the
        // kept size, the face in the opening (as the frame over it is drawn, stretched over the
        // view the same way).
        QTRY_VERIFY_WITH_TIMEOUT(s->livePictureView->currentPicture().size() == QSize(320, 480), 20000);
        QTest::qWait(700); // the cut settles on the face
        const QImage live = s->livePictureView->currentPicture();
        QCOMPARE(live.size(), QSize(320, 480));
        const QImage grey = live.convertToFormat(QImage::Format_Grayscale8);
        std::optional<QRectF> face;
        for (const QRect &box : vision->faces({grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine())}, 40, 400))
            if (!face || box.width() > face->width())
                face = QRectF(box);
        QVERIFY2(face, "a face in the live picture");
        // The live picture may be a picture or two ahead of the cut made for it.
        const double off = QLineF(FaceFit::withMargin(*face).center(), QRectF(kOpening).center()).length();
        QVERIFY2(off <= 25, qPrintable(QStringLiteral("the live face is %1 px off the opening").arg(off)));

        // Filmed with the fit: the head frames are cut.
        s->captureBtn->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.greeting.headPictures->count() >= 4, 20000);
        s->captureBtn->click();
        const QList<HeadFrameCapture::KeptCut> cuts = s->capture().keptCuts();
        QVERIFY(!cuts.isEmpty() && cuts.last().region);
    }

    void faceSearchGoesWithTheScreenAndComesBackOnTheNextVisit()
    {
        FitFixture f;
        TakePhotoViewController *s = f.push();
        QTRY_VERIFY_WITH_TIMEOUT(s->capture().fitRegion().has_value(), 20000);
        const std::weak_ptr<platform::vision::Vision> first = platform::vision::VisionLoader::shared().wait();
        QVERIFY(!first.expired());
        s->backBtn->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(first.expired(), "the cascade is let go of once the capture screen has gone");

        // The next visit (the frame chosen again) loads it again and fits the face as the first did.
        f.greeting.framePictures->append(frameWithOpening(kOpening));
        s = f.push();
        QTRY_VERIFY_WITH_TIMEOUT(s->capture().fitRegion().has_value(), 20000);
        s->captureBtn->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.greeting.headPictures->count() >= 4, 20000);
        s->captureBtn->click();
        const QList<HeadFrameCapture::KeptCut> cuts = s->capture().keptCuts();
        QVERIFY(!cuts.isEmpty() && cuts.last().region);
    }

    void switchTurnsTheFitOffAndIsRemembered()
    {
        FitFixture f;
        TakePhotoViewController *s = f.push();
        QVERIFY(s->faceFitBtn->isSelected());

        // Off by a click: the live picture is the whole camera picture again, and the choice
        // is kept for the next capture screen.
        s->faceFitBtn->click();
        QVERIFY(!s->faceFitBtn->isSelected());
        QVERIFY(!s->capture().isFaceFitEnabled());
        QVERIFY(!s->capture().fitRegion());
        QTRY_VERIFY_WITH_TIMEOUT(s->livePictureView->currentPicture().size() == QSize(640, 480), 20000);
        QCOMPARE(platform::UserDefaults::standard().valueForKey(QString::fromLatin1(FaceFitSetting::kDefaultsKey)).toBool(),
                 false);
        f.pop();
        s = f.push();
        QVERIFY(!s->faceFitBtn->isSelected());
        QVERIFY(!s->capture().isFaceFitEnabled());

        // On again from the keyboard.
        s->faceFitBtn->setFocus();
        QTest::keyClick(s->faceFitBtn, Qt::Key_Space);
        QVERIFY(s->faceFitBtn->isSelected());
        QVERIFY(s->capture().isFaceFitEnabled());
        QVERIFY(FaceFitSetting::isOn());

        // The setting wins over the choice, for scripts.
        FaceFitSetting::remember(true);
        platform::Settings::instance().setValue("face-fit", QStringLiteral("off"));
        f.pop();
        s = f.push();
        QVERIFY(!s->faceFitBtn->isSelected());
        QVERIFY(!s->capture().isFaceFitEnabled());
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(FaceFitScreenTest)
#include "test_face_fit_screen.moc"
