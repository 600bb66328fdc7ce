/*
 * Launches the application in temporary home folders and checks what it shows first: the
 * introduction on a fresh home, or the main menu under its splash once the launch flags are set.
 * Each test makes its own LaunchedApp and reads screens and state through its delegate. The user
 * defaults are shared by the whole process and decide which screen becomes the window's root, so a
 * test that needs the menu at once writes them before launching. Further tests cover the pad
 * layout, the page shown while scrolling, and URLs handed to the application.
 */
#include "support/QuickExitTestMain.h"
#include "support_launch.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/FadeAnimation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageIndicator.h"
#include "platform/ui/PagingScrollView.h"
#include "platform/ui/Window.h"
#include "screens/AppStartController.h"
#include "screens/SplashViewController.h"
#include "screens/ViewController.h"

#include <QGraphicsEffect>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QFile>
#include <QtTest>

class LaunchTest : public QObject
{
    Q_OBJECT

    static bool pref(const char *key) { return platform::UserDefaults::standard().boolForKey(QString::fromLatin1(key)); }

private slots:
    void firstLaunchShowsTheIntroductionUntilTheUserLeavesIt()
    {
        // Outlives the inner block, so the second launch finds the flags that the first one left
        // in the same folder.
        QTemporaryDir home;
        {
            LaunchedApp app(home.path());
            AppDelegate &d = app.delegate();
            QVERIFY(qobject_cast<AppStartController *>(d.window->rootViewController()));
            // The two flags differ: everLaunched is set as soon as the first launch is done, while
            // firstLaunch stays set until the user leaves the introduction.
            QVERIFY(pref("everLaunched"));
            QVERIFY(pref("firstLaunch"));

            // The state at the end of launch.
            for (const auto &list : {d.headPictures(), d.framePictures(), d.accessoryPictures(), d.readyPictures(), d.headFramePictures()}) {
                // The list itself has to exist before it is asked whether it is empty; a null one
                // would crash the next check.
                QVERIFY(list);
                QVERIFY(list->isEmpty());
            }
            QCOMPARE(d.nThemeIndex(), 0);
            QCOMPARE(d.nPicFrameIndex(), 0);
            QCOMPARE(d.undownloadFlag().size(), 32);
            QVERIFY(d.storeManager());
            QVERIFY(QFile::exists(home.filePath(QStringLiteral("Library/Caches/data.sqlite"))));
            QVERIFY(QFileInfo(home.filePath(QStringLiteral("Library/Caches/data"))).isDir());
            QVERIFY(d.navController->isNavigationBarHidden());

            auto *intro = qobject_cast<AppStartController *>(d.window->rootViewController());
            QVERIFY(intro->gotoMainViewBtn);
            intro->gotoMainViewBtn->click();
            // The flag and the button change within the click, but the root is swapped only when
            // the fade is over, so that one is waited for below.
            QVERIFY(!pref("firstLaunch"));
            QVERIFY(intro->gotoMainViewBtn->isHidden());
            QVERIFY(d.window->rootViewController() == intro); // still fading
            QTRY_VERIFY_WITH_TIMEOUT(d.window->rootViewController() == d.navController, 3000);
            QVERIFY(qobject_cast<ViewController *>(d.window->topScreen()));
        }
        // Later launches open the main menu at once.
        LaunchedApp again(home.path());
        QVERIFY(again.delegate().window->rootViewController() == again.delegate().navController);
        QVERIFY(pref("everLaunched"));
        QVERIFY(!pref("firstLaunch"));
    }

    // The splash lies over the whole main menu on every device, stays for its timer's 2.0 s and
    // then fades over 1.0 s. Checked by the order of its states and by its own timer and
    // animation, never by a clock of the test's (which would start after the splash's).
    void splashCoversTheMenuThenFades_data()
    {
        QTest::addColumn<QString>("device");
        QTest::newRow("phone") << QStringLiteral("phone");
        QTest::newRow("phone5") << QStringLiteral("phone5");
        QTest::newRow("pad") << QStringLiteral("pad");
    }
    void splashCoversTheMenuThenFades()
    {
        QFETCH(QString, device);
        QTemporaryDir home;
        platform::HomeDirectory::setPath(home.path());
        // The defaults are one object for the whole process; after the path has changed they are
        // read again, so that values from the row before do not carry over into this home.
        platform::UserDefaults::standard().reload();
        platform::UserDefaults::standard().setBool(QStringLiteral("everLaunched"), true);
        platform::UserDefaults::standard().setBool(QStringLiteral("firstLaunch"), false);

        LaunchedApp app(home.path(), device);
        AppDelegate &d = app.delegate();
        QVERIFY(d.window->rootViewController() == d.navController);
        auto *menu = dynamic_cast<ViewController *>(d.viewController);
        SplashViewController *splash = d.splashViewController;
        QVERIFY(menu && splash);
        QVERIFY(splash->parentWidget() == menu); // on the main menu, not the window
        QCOMPARE(splash->geometry(), d.window->rect());
        // Nothing of the menu can be reached while it is up (alerts of the core aside).
        QCoreApplication::processEvents();
        const QList<QPushButton *> buttons = menu->findChildren<QPushButton *>();
        // Without this, an empty list would let the loop below pass with nothing checked.
        QVERIFY(buttons.size() >= 5);
        for (QPushButton *button : buttons) {
            // Asks which child of the menu lies topmost at the button's centre. That may be the
            // splash or something inside it, such as its image; a null hit fails, because nothing
            // is an ancestor of null.
            QWidget *hit = menu->childAt(button->mapTo(menu, button->rect().center()));
            QVERIFY2(hit == splash || splash->isAncestorOf(hit), qPrintable(button->objectName()));
        }

        auto *timer = d.findChild<platform::Timer *>(QStringLiteral("splashTimer"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 2.0);
        QVERIFY(timer->isValid());
        // Opaque for as long as its timer waits.
        bool opaqueWhileWaiting = true;
        // The condition runs again and again while events are handled. Opacity counts only as long
        // as the timer is valid, since the fade may begin once it has fired; a timer still waiting
        // after 10 s fails the test.
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (timer->isValid() && platform::ui::FadeAnimation::opacity(splash) != 1.0)
                    opaqueWhileWaiting = false;
                return !timer->isValid();
            },
            10000));
        QVERIFY(opaqueWhileWaiting);
        // Then a fade to 0 of 1.0 s by its own animation clock.
        auto *fade = splash->graphicsEffect() ? splash->graphicsEffect()->findChild<QPropertyAnimation *>() : nullptr;
        // The animation is looked up as a child of the splash's graphics effect, so it can be
        // found only now that the timer has started the fade.
        QVERIFY(fade);
        QCOMPARE(fade->duration(), 1000);
        QCOMPARE(fade->endValue().toDouble(), 0.0);
        QTRY_COMPARE_WITH_TIMEOUT(platform::ui::FadeAnimation::opacity(splash), 0.0, 10000);
        QVERIFY(splash->parentWidget() == menu); // stays, fully transparent, and lets the taps through
        // Waited for separately, as the opacity can reach 0 a moment before the splash stops
        // taking the mouse.
        QTRY_VERIFY(splash->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void padUsesItsOwnLayoutAndSplash()
    {
        QTemporaryDir home;
        LaunchedApp app(home.path(), QStringLiteral("pad"));
        AppDelegate &d = app.delegate();
        // Menu and splash are taken from the delegate and not from the window's root, so it makes
        // no difference which screen a fresh home opens with.
        auto *menu = dynamic_cast<ViewController *>(d.viewController);
        QVERIFY(menu);
        QCOMPARE(menu->layoutName(), QStringLiteral("ViewController_iPad"));
        QCOMPARE(d.window->size(), QSize(768, 1024));
        SplashViewController *splash = d.splashViewController;
        // Lanuch_iPad.png at the scale of the screen: one pixel a point here.
        QCOMPARE(splash->imageView->image().size(), QSize(768, 1024));
    }

    void introductionPageFollowsTheScroll_data()
    {
        // The page is the offset divided by the page width of 320, rounded to the nearest with
        // halves going up: 159 / 320 is just under 0.5 and gives 0, 160 gives 1, 479 is just under
        // 1.5 and gives 1, 480 gives 2, and 1600 / 320 is exactly 5.
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("page");
        QTest::newRow("first page") << 0.0 << 0;
        QTest::newRow("just before the middle") << 159.0 << 0;
        QTest::newRow("the middle") << 160.0 << 1;
        QTest::newRow("between 2 and 3, before") << 479.0 << 1;
        QTest::newRow("between 2 and 3, at the middle") << 480.0 << 2;
        QTest::newRow("last page") << 1600.0 << 5;
    }
    void introductionPageFollowsTheScroll()
    {
        QFETCH(double, offset);
        QFETCH(int, page);
        QTemporaryDir home;
        LaunchedApp app(home.path());
        auto *intro = qobject_cast<AppStartController *>(app.delegate().window->rootViewController());
        QVERIFY(intro);
        // The offsets in the rows hold only for pages this wide. Six of them make 1920, so the
        // last page begins at 1920 - 320 = 1600.
        QCOMPARE(intro->width(), 320);
        QCOMPARE(intro->pageControl->numberOfPages(), 6);
        QCOMPARE(intro->pageScroll->contentSize(), QSizeF(6 * 320, 480));
        // Moved from code, without a drag; the page control has to follow within this call, as
        // nothing is waited for before it is read.
        intro->pageScroll->setContentOffset(QPointF(offset, 0));
        QCOMPARE(intro->pageControl->currentPage(), page);
    }

    void openedUrlsGoToTheShareClient()
    {
        QTemporaryDir home;
        LaunchedApp app(home.path());
        const QString appId = platform::Settings::instance().wechatAppId();
        // The result tells whether the application took the URL: one whose scheme is the
        // configured app id is taken, a plain http address is refused.
        QVERIFY(platform::Application::shared().openURL(QUrl(appId + QStringLiteral("://platformId=wechat?errCode=0"))));
        QVERIFY(!platform::Application::shared().openURL(QUrl(QStringLiteral("http://127.0.0.1/other"))));
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(LaunchTest)
#include "test_launch.moc"
