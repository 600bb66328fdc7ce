// The capture screen over the file camera: buttons and their states, the count display
// across a stop and a restart, and the way on to the composer.
#include "support/QuickExitTestMain.h"
#include "app/Greeting.h"
#include "app/shared/HomePaths.h"
#include "app/SoundEffects.h"
#include "app/ThemeLibrary.h"
#include "capture/HeadFrameCapture.h"
#include "capture/screens/TakePhotoViewController.h"
#include "composer/screens/DIYViewController.h"
#include "share/screens/ShareViewController.h"
#include "launcher/wiring/GreetingScreenFactory.h"
#include "platform/foundation/DeviceFacts.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/media/CapturePreviewView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/Window.h"
#include "support_capture.h"

#include <QLabel>
#include <QMediaDevices>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace {

// Does nothing on playback, so the tests run without background sound.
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
        // The home directory, model and settings go in before the window and screen are built: the
        // window takes its size from the model's screen points, and the screen is to find the
        // sample camera.
        platform::HomeDirectory::setPath(home.path());
        platform::DeviceFacts::current().setModelName(device);
        platform::Settings::instance().reset();
        platform::Settings::instance().setValue("camera", cameraSamplePath());
        // Four clear pictures give the frame view an animation to run, and a count that later
        // tests compare against.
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
        // The window goes while the greeting, library, sounds and flow still exist, and the second
        // flush runs the deletions this posts. Left pending, they would run after those members
        // are gone.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Settings and device facts are shared by the whole process, so a "phone5" fixture would
        // otherwise change the screen size for the next test.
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

// Four seconds of a tone where the composer keeps the voice, as a recording leaves it.
bool writeVoice()
{
    // sf_open creates the file but not its directory.
    QDir().mkpath(QFileInfo(HomePaths::voiceFile()).path());
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(HomePaths::voiceFile()).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // One channel at 44100 samples a second for four seconds makes 176400 samples.
    std::vector<short> samples(size_t(info.samplerate) * 4);
    // A peak of 8000 stays well inside the 16-bit limit of 32767, so the tone does not clip.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = short(8000 * std::sin(2 * M_PI * 1250 * double(i) / info.samplerate));
    const bool written = sf_write_short(file, samples.data(), sf_count_t(samples.size())) == sf_count_t(samples.size());
    // sf_close comes first in the condition, so the file is closed even when the write fell short.
    return sf_close(file) == 0 && written;
}

} // namespace

// The tests work the screen mostly through its buttons and wait on the greeting's head picture
// count, since camera frames keep arriving while the event loop runs.
class CaptureScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Runs after each test, also a failed one, so an alert left open cannot reach the next
        // test. The loop goes on until none is visible, as one alert may uncover another.
        while (platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlert())
            alert->pressButton(0);
    }

    void opensOnTheFrontCameraWithTheFlashHidden()
    {
        CaptureFixture f;
        TakePhotoViewController *s = f.screen;
        // Selected stands for the front camera. The flash button follows it: hidden in front,
        // shown after one click, hidden again after the second.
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

    // No picture from the camera: the frame still shows, over a plain background, under a
    // notice that says why and what to do; the capture button is off, and comes back on once
    // a camera does.
    void withoutAPictureTheScreenSaysWhy_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("adviceHas");
        // An empty setting names no file, so the screen looks for real devices; that is why this
        // row is skipped on a machine that has a camera.
        QTest::newRow("no camera") << QString() << QStringLiteral("没有找到摄像头") << QStringLiteral("请连接摄像头");
        QTest::newRow("camera file missing") << QStringLiteral("/nonexistent/face.mp4") << QStringLiteral("摄像头文件无法读取")
                                             << QStringLiteral("face.mp4");
        QTest::newRow("pictures of 2 x 2") << cameraSamplePath(QStringLiteral("tiny-2x2"))
                                           << QStringLiteral("摄像头画面太小") << QStringLiteral("只有 2 × 2 像素");
    }
    void withoutAPictureTheScreenSaysWhy()
    {
        QFETCH(QString, camera);
        QFETCH(QString, headline);
        QFETCH(QString, adviceHas);
        if (camera.isEmpty() && !QMediaDevices::videoInputs().isEmpty())
            QSKIP("this machine has a camera");
        CaptureFixture f;
        // The fixture has already built a screen on the good sample, so the setting and the frame
        // pictures are replaced first and a second screen is pushed to start from them.
        platform::Settings::instance().setValue("camera", camera);
        f.greeting.framePictures->removeAll();
        QImage frame(320, 480, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        // The red band in the top 40 rows marks the frame, so the grab below can tell frame from
        // background.
        QPainter(&frame).fillRect(0, 0, 320, 40, QColor(200, 20, 20));
        f.greeting.framePictures->append(frame);
        auto *screen = new TakePhotoViewController(AppServices{f.greeting, f.library, f.sounds, f.flow});
        f.navigation->pushViewController(screen, false);

        QTRY_VERIFY_WITH_TIMEOUT(screen->cameraNotice->isVisible(), 15000);
        QCOMPARE(screen->cameraNotice->headline(), headline);
        QVERIFY2(screen->cameraNotice->advice().contains(adviceHas), qPrintable(screen->cameraNotice->advice()));
        QVERIFY(screen->cameraNotice->advice().contains(QStringLiteral("--camera")));
        // The notice has to lie wholly inside the live picture, clear of the controls below it.
        QVERIFY(screen->livePictureView->geometry().contains(screen->cameraNotice->geometry()));
        QVERIFY(!screen->captureBtn->isEnabled());
        // A click on the disabled button must not start filming, so neither the selected state nor
        // the OK button may change.
        screen->captureBtn->click();
        QVERIFY(!screen->captureBtn->isSelected());
        QVERIFY(!screen->okBtn->isVisible());

        const QImage shot = screen->grab().toImage();
        // Row 20 lies inside the red band. Row 415 is below it but still within the 426 rows of
        // the live picture, so an opaque grey there, with red, green and blue equal, is the plain
        // background.
        QCOMPARE(shot.pixelColor(160, 20), QColor(200, 20, 20));
        const QColor below = shot.pixelColor(160, 415);
        QVERIFY2(below.alpha() == 255 && below.red() == below.green() && below.green() == below.blue(),
                 qPrintable(below.name()));

        // A camera comes (the file stands in for it): the notice goes and filming works.
        platform::Settings::instance().setValue("camera", cameraSamplePath());
        // Called directly in place of a device change from the system, and after the setting is
        // changed so that the new camera is the one found. The checks that follow do not wait, so
        // the notice must go within this call.
        screen->capture().cameraDevicesChanged();
        QVERIFY(!screen->cameraNotice->isVisible());
        QVERIFY(screen->captureBtn->isEnabled());
        screen->captureBtn->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.greeting.headPictures->count() >= 2, 30000);
        screen->captureBtn->click();
    }

    // The camera file goes bad while filming: filming stops, the notice says the frames are
    // kept, and they still go on to the composer.
    void aCameraFailingWhileFilmingKeepsTheFrames()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("face.mp4"));
        // A private copy, because the test overwrites the file and other tests read the shared
        // sample.
        QVERIFY(QFile::copy(cameraSamplePath(), path));
        CaptureFixture f;
        platform::Settings::instance().setValue("camera", path);
        auto *s = new TakePhotoViewController(AppServices{f.greeting, f.library, f.sounds, f.flow});
        f.navigation->pushViewController(s, false);
        s->captureBtn->click();
        // The notice is part of the condition so that a camera failing too early ends the wait at
        // once; the next check then reports it.
        QTRY_VERIFY_WITH_TIMEOUT(f.greeting.headPictures->count() >= 3 || s->cameraNotice->isVisible(), 30000);
        QVERIFY(!s->cameraNotice->isVisible());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // ReadWrite does not truncate, so the bytes change in place and the length stays the same.
        // A reader that already has the file open meets the damaged data.
        QVERIFY(file.write(QByteArray(file.size(), '\x5a')) == file.size());
        file.close();
        QTRY_VERIFY_WITH_TIMEOUT(s->cameraNotice->isVisible(), 40000);
        QCOMPARE(s->cameraNotice->headline(), QStringLiteral("摄像头文件无法播放"));
        QVERIFY2(s->cameraNotice->advice().contains(QStringLiteral("已拍摄的头像都保留着")), qPrintable(s->cameraNotice->advice()));
        QVERIFY(!s->captureBtn->isSelected());
        QVERIFY(!s->captureBtn->isEnabled());
        // Taken once filming has stopped, so the number holds still until the composer's pictures
        // are compared with it.
        const qsizetype kept = f.greeting.headPictures->count();
        QVERIFY(kept >= 3);
        QVERIFY(s->okBtn->isVisible());
        s->okBtn->click();
        auto *composer = qobject_cast<DIYViewController *>(f.window->topScreen());
        QVERIFY(composer);
        QCOMPARE(composer->headImageView->animationImages().size(), kept);
    }

    void tallPhoneHasATallerLivePicture()
    {
        CaptureFixture f(QStringLiteral("phone5"));
        // The rectangle is 88 points taller than the 426 of the default phone. The static function
        // and the view actually laid out must agree on it.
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
        // The label shows what is left, not what is taken: 31 frames kept gives "39".
        QCOMPARE(s->frameLabel->text(), QString::number(70 - kept));

        // Connected between the runs, so the list holds only the texts of the second one.
        QStringList shown;
        connect(&s->capture(), &HeadFrameCapture::frameLabelTextChanged, this,
                [&shown](const QString &text) { shown.append(text); });
        s->captureBtn->click();
        QCOMPARE(s->frameLabel->text(), QStringLiteral("70"));
        // No click ends this run; the button must come up by itself once the limit is reached.
        QTRY_VERIFY_WITH_TIMEOUT(!s->captureBtn->isSelected(), 30000);
        QCOMPARE(f.greeting.headPictures->count(), 70);
        QCOMPARE(s->frameLabel->text(), QStringLiteral("0"));
        // The display only counts down, from where the first run stopped, and never below 0.
        QVERIFY(shown.size() >= 2);
        QCOMPARE(shown.first(), QStringLiteral("70"));
        // The second text already counts the kept frames: with 32 kept it is at most 38. This drop
        // from "70" is checked apart, so the loop starts at index 2 and asks for a strict fall
        // from there.
        QVERIFY2(shown.at(1).toInt() <= 70 - kept, qPrintable(shown.join(',')));
        for (qsizetype i = 2; i < shown.size(); ++i)
            QVERIFY2(shown.at(i).toInt() < shown.at(i - 1).toInt() && shown.at(i).toInt() >= 0, qPrintable(shown.join(',')));
    }

    void nextNeedsHeadFrames()
    {
        CaptureFixture f;
        TakePhotoViewController *s = f.screen;
        // The action is called directly because the OK button is hidden until filming starts.
        s->nextStepAction(s->okBtn);
        platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("提示信息"));
        // The alert must not move the stack on: the capture screen is still on top.
        QCOMPARE(f.window->topScreen(), s);
        alert->pressButton(0);

        s->captureBtn->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.greeting.headPictures->count() >= 3, 30000);
        s->okBtn->click();
        QVERIFY(!platform::ui::AlertView::visibleAlert());
        auto *composer = qobject_cast<DIYViewController *>(f.window->topScreen());
        QVERIFY(composer);
        QVERIFY(f.greeting.headPictures->count() >= 3);
        // The composer has to animate every head picture taken, with none dropped on the way.
        QCOMPARE(composer->headImageView->animationImages().size(), f.greeting.headPictures->count());

        // Back from the composer: its head frames are gone and the screen starts over.
        composer->backBtn->click();
        QTRY_COMPARE(f.window->topScreen(), s);
        // The list is emptied as the composer is destroyed, which is deferred, so this waits
        // instead of checking once.
        QTRY_VERIFY(f.greeting.headPictures->isEmpty());
        QCOMPARE(s->frameLabel->text(), QStringLiteral("70"));
        QVERIFY(!s->okBtn->isVisible());
    }

    // A greeting made and shared, then back twice to film again on the same frame: the
    // frame's pictures are there again, and the new head frames go on to a composer.
    void filmingAgainAfterTheShareScreen()
    {
        CaptureFixture f;
        TakePhotoViewController *s = f.screen;
        // Remembered now because the trip through the composer and the share screen must leave the
        // frame's pictures as they were.
        const qsizetype framePictures = f.greeting.framePictures->count();
        s->captureBtn->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.greeting.headPictures->count() >= 3, 30000);
        s->okBtn->click();
        auto *composer = qobject_cast<DIYViewController *>(f.window->topScreen());
        QVERIFY(composer);
        // A voice file is put in place before moving on, instead of recording one through the
        // composer.
        QVERIFY(writeVoice());
        composer->nextBtn->click();
        // A QPointer turns null when its object is deleted, so the wait below lasts until the
        // share screen is really gone and not merely off the stack.
        QPointer<ShareViewController> share = qobject_cast<ShareViewController *>(f.window->topScreen());
        QVERIFY(share);
        // Each screen left is gone before the next tap, as between a user's taps.
        share->backBtn->click();
        QTRY_VERIFY(!share);
        QCOMPARE(f.window->topScreen(), composer);
        // Watches the same composer; after the wait the plain pointer dangles and must not be used
        // again.
        QPointer<DIYViewController> left = composer;
        composer->backBtn->click();
        QTRY_VERIFY(!left);
        QCOMPARE(f.window->topScreen(), s);
        QVERIFY(f.greeting.headPictures->isEmpty());

        // Both the greeting's list and the view's animation are checked, since either could be
        // left empty while the other is intact: four pictures in each.
        QCOMPARE(f.greeting.framePictures->count(), framePictures);
        QCOMPARE(s->frameImageView->animationImages().size(), framePictures);
        s->captureBtn->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.greeting.headPictures->count() >= 2, 30000);
        s->okBtn->click();
        // The conditional keeps message() from being called on a null pointer when no alert is
        // showing.
        QVERIFY2(!platform::ui::AlertView::visibleAlert(),
                 qPrintable(platform::ui::AlertView::visibleAlert() ? platform::ui::AlertView::visibleAlert()->message() : QString()));
        auto *again = qobject_cast<DIYViewController *>(f.window->topScreen());
        QVERIFY(again);
        // The second composer must get the frame's pictures too, not just the new head frames.
        QCOMPARE(again->frameImageView->animationImages().size(), framePictures);
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(CaptureScreenTest)
#include "test_capture_screen.moc"
