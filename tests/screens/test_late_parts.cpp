// The main menu before and without the late parts (the theme browser and the media stack come
// as a module the program loads once its window is on screen).

#include "support/QuickExitTestMain.h"
#include "support_launch.h"

#include "app/InterfaceSounds.h"
#include "app/LatePartsHolder.h"
#include "greeting/GreetingParts.h"
#include "launcher/wiring/GreetingScreenFactory.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "screens/ViewController.h"
#include "server/support_ServerProcess.h"
#include "themes/screens/ThemeViewController.h"

#include <QPushButton>
#include <QtTest>

// Both tests make a Launched of their own, so the late parts start out absent, and the test then
// decides whether they arrive through loaded() or are given up through failed().
class LatePartsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_content;
    ServerProcess m_server;

    static void dismissAlerts()
    {
        while (platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlert())
            alert->pressButton(0);
    }

    // A launched program on the main menu whose late parts are still loading.
    struct Launched
    {
        // The order of these members matters: they are destroyed from the last to the first, so
        // the application goes before the parts it holds a reference to, and the home folder goes
        // last.
        QTemporaryDir home;
        LatePartsHolder parts;
        std::unique_ptr<LaunchedApp> app;

        Launched()
        {
            platform::HomeDirectory::setPath(home.path());
            platform::UserDefaults::standard().reload();
            // Set before the application is made, because a launch without this flag opens the
            // introduction and menu() would not be the screen on top.
            platform::UserDefaults::standard().setBool(QStringLiteral("everLaunched"), true);
            app = std::make_unique<LaunchedApp>(home.path(), QStringLiteral("phone"), &parts);
        }
        ViewController *menu() { return dynamic_cast<ViewController *>(app->delegate().viewController); }
        platform::ui::Screen *top() { return app->delegate().window->topScreen(); }
    };

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start({QStringLiteral("--content"), m_content.path()}));
        // Comes before any launch, since the launch itself already asks the server for things.
        platform::Settings::instance().setServer(m_server.baseUrl());
    }
    void cleanup() { dismissAlerts(); }

    void startBeforeTheyAreLoadedOpensTheThemeBrowserOnceTheyAre()
    {
        Launched launched;
        QVERIFY(launched.menu());
        QVERIFY(!launched.menu()->themeViewController);
        launched.menu()->startBtn->click();
        QVERIFY(launched.top() == launched.menu());
        // No player yet: the page sound waits for the late parts just as the theme browser does.
        QVERIFY(!launched.app->delegate().avaPlayer);

        EngineMediaStack media;
        GreetingScreenFactory flow;
        launched.parts.loaded(&media, &flow);
        QVERIFY(qobject_cast<ThemeViewController *>(launched.top()));
        QVERIFY(launched.top() == launched.menu()->themeViewController);
        // The page sound asked for before is played now.
        QVERIFY(launched.app->delegate().avaPlayer);
        QCOMPARE(launched.app->delegate().avaPlayer->path(), InterfaceSounds::pageSwitch());
        // media and flow were declared after launched and so are destroyed before it; the
        // application, which was handed both, has to be gone by then.
        launched.app.reset();
    }

    void withoutThemStartSaysSoAndStaysOnTheMenu()
    {
        Launched launched;
        launched.parts.failed(QStringLiteral("libmiravelt-late.so: cannot open shared object file"));
        // Clears what the failed load may have put up, so that a leftover is not taken for the
        // answer to the tap.
        dismissAlerts();
        launched.menu()->startBtn->click();
        QVERIFY(launched.top() == launched.menu());
        QTRY_VERIFY(platform::ui::AlertView::visibleAlert());
        QVERIFY(platform::ui::AlertView::visibleAlert()->message().contains(QStringLiteral("重新安装")));
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(LatePartsTest)
#include "test_late_parts.moc"
