/*
 * Drives the buttons of the main menu and checks what each leads to: a screen, a request in the
 * server's log, a program started on the desktop or an alert. initTestCase starts a local server,
 * points the settings at it and launches one application, which all the tests share. Because of
 * that, a test that opens a screen goes back to the menu before it ends, and cleanup closes any
 * alert left open. Tests that count requests or look for a player take a fresh starting point
 * first, since earlier tests leave their traces.
 */
#include "support/QuickExitTestMain.h"
#include "support_launch.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Window.h"
#include "screens/InfoViewController.h"
#include "screens/ViewController.h"
#include "themes/screens/ThemeViewController.h"
#include "platform/ui/NavigationController.h"
#include "server/support_ServerProcess.h"
#include "platform/social/support_DesktopFixture.h"

#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

class MainMenuTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    QTemporaryDir m_album;
    QTemporaryDir m_content;
    ServerProcess m_server;
    // Declared last, so even without cleanupTestCase it would be destroyed before the server and
    // the folders it uses.
    std::unique_ptr<LaunchedApp> m_app;

    ViewController *menu() { return dynamic_cast<ViewController *>(m_app->delegate().viewController); }
    platform::ui::Window *window() { return m_app->delegate().window; }
    // Closing one alert may bring up another, hence the loop. Many tests read visibleAlert() as
    // the answer to a tap, so a leftover would mislead the next one.
    static void dismissAlerts()
    {
        while (platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlert())
            alert->pressButton(0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start({QStringLiteral("--content"), m_content.path()}));
        // The server is already running, as its address is needed here, and the launch below sends
        // its first requests to this address.
        platform::Settings::instance().setServer(m_server.baseUrl());
        platform::Settings::instance().setValue("album", m_album.path());
        // Straight to the main menu.
        platform::HomeDirectory::setPath(m_home.path());
        platform::UserDefaults::standard().reload();
        platform::UserDefaults::standard().setBool(QStringLiteral("everLaunched"), true);
        m_app = std::make_unique<LaunchedApp>(m_home.path());
        QVERIFY(menu());
        // The launch is settled once the catalogue has arrived or the server has been given up.
        // Alerts are dismissed only after that, so those raised by the launch's own requests are
        // caught too.
        QTRY_VERIFY(m_app->delegate().DataArray().has_value() || !m_app->delegate().bServerEnabled());
        dismissAlerts();
    }
    void cleanupTestCase() { m_app.reset(); }
    void cleanup() { dismissAlerts(); }

    void backgroundChecksTheVersionAndForegroundFetchesTheCatalogue()
    {
        // Counts how often the path occurs in the whole log since the server started, so the
        // checks below compare with a count taken just before and not with a fixed number.
        const auto count = [this](const char *path) { return m_server.log().count(path); };
        const char push[] = "/client/ios/push_msg/miravelt_push_msg.json";
        const char catalogue[] = "/client/ios/json_data/mvt_ios.json";
        // The launch's version check and catalogue: the program has the catalogue by now, but
        // the server logs a request only after its answer is sent.
        QTRY_VERIFY(count(push) >= 1);
        QTRY_VERIFY(count(catalogue) >= 1);
        // The second round shows that the callbacks work more than once. With one push request
        // logged so far, round 1 waits for the count to become 2 and round 2 for 3.
        for (int round = 1; round <= 2; ++round) {
            const qsizetype pushes = count(push);
            const qsizetype catalogues = count(catalogue);
            platform::Application::shared().enterBackground();
            QTRY_COMPARE(count(push), pushes + 1);
            platform::Application::shared().enterForeground();
            QTRY_COMPARE(count(catalogue), catalogues + 1);
        }
        // The window's own state drives the same callbacks: hidden is background, shown again foreground.
        const qsizetype pushes = count(push);
        // Taken before the window is hidden, so that a catalogue request sent on hiding would be
        // counted as well and spoil the exact comparison after show().
        const qsizetype catalogues = count(catalogue);
        window()->hide();
        QTRY_COMPARE(count(push), pushes + 1);
        QVERIFY(platform::Application::shared().isInBackground());
        window()->show();
        QTRY_COMPARE(count(catalogue), catalogues + 1);
        QVERIFY(!platform::Application::shared().isInBackground());
        dismissAlerts();
    }

    void startEmptiesEveryPictureList()
    {
        AppDelegate &d = m_app->delegate();
        // The pixels are left unset, as only the number of entries in the lists matters here.
        const QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
        for (const auto &list : {d.headPictures(), d.framePictures(), d.accessoryPictures(), d.readyPictures(), d.headFramePictures()})
            list->append(picture);
        menu()->startBtn->click();
        for (const auto &list : {d.headPictures(), d.framePictures(), d.accessoryPictures(), d.readyPictures(), d.headFramePictures()})
            QVERIFY(list->isEmpty());
        QVERIFY(d.avaPlayer); // the page sound
        // The theme browser, made once and pushed again on every start.
        auto *browser = qobject_cast<ThemeViewController *>(window()->topScreen());
        // No waiting is needed: this application has its late parts linked in, so the browser is
        // on top as soon as the click returns.
        QVERIFY(browser);
        QVERIFY(browser == menu()->themeViewController);
        // Popped without animation, so the menu is on top by the next line.
        d.navController->popViewController(false);
        QVERIFY(window()->topScreen() == menu());
        menu()->startBtn->click();
        QVERIFY(window()->topScreen() == browser);
        // Leaves the shared application on the menu for the tests that follow.
        d.navController->popViewController(false);
    }

    void myDesignsBrowsesTheAlbumAndOnlyCloses()
    {
        QFile video(m_album.filePath(QStringLiteral("greeting.mp4")));
        QVERIFY(video.open(QIODevice::WriteOnly));
        // The content is no video at all, so the picker has to list the file without being able to
        // decode it.
        video.write("not really a movie");
        video.close();

        menu()->myDesignBtn->click();
        auto *picker = qobject_cast<platform::ui::ImagePickerController *>(window()->topScreen());
        QVERIFY(picker);
        QCOMPARE(picker->videoMaximumDuration, 31.0);
        QCOMPARE(picker->mediaTypes, QStringList{QStringLiteral("public.movie")});
        // The album folder was empty until this test, so exactly one movie is expected.
        QCOMPARE(picker->movieUrls().size(), 1);
        auto *item = picker->findChild<QPushButton *>(QStringLiteral("pickerItem"));
        QVERIFY(item);
        // Choosing a movie does nothing more than close the picker, the same as cancelling does
        // further down.
        item->click();
        QVERIFY(window()->topScreen() == menu());

        menu()->myDesignBtn->click();
        // Looked up afresh, because the pointer from the first visit may belong to a picker that
        // is already gone.
        picker = qobject_cast<platform::ui::ImagePickerController *>(window()->topScreen());
        QVERIFY(picker);
        picker->findChild<QPushButton *>(QStringLiteral("pickerCancelBtn"))->click();
        QVERIFY(window()->topScreen() == menu());
    }

    void aboutPageLoadsTheWebSiteEveryTime()
    {
        for (int visit = 0; visit < 2; ++visit) {
            menu()->aboutBtn->click();
            auto *about = qobject_cast<InfoViewController *>(window()->topScreen());
            QVERIFY(about);
            QVERIFY(about == menu()->infoViewController); // made once, reused
            // Both have to come to rest: the indicator the user sees and the web view's own
            // loading.
            QTRY_VERIFY_WITH_TIMEOUT(!about->activityIndicator->isAnimating() && !about->infoWebView->isLoading(), 10000);
            // The space after the slash makes this match the root page and not longer paths such
            // as /client/ios.
            QVERIFY(m_server.log().contains("GET / "));
            about->homeBtn->click();
            QVERIFY(window()->topScreen() == menu());
        }
    }

    void aFailedAboutPageShowsNoMessage()
    {
        // Nothing normally listens on port 1 of the local machine, so the page fails to load
        // without any outside network.
        platform::Settings::instance().setValue("web-site", QStringLiteral("http://127.0.0.1:1/"));
        menu()->aboutBtn->click();
        auto *about = qobject_cast<InfoViewController *>(window()->topScreen());
        QVERIFY(about);
        QTRY_VERIFY_WITH_TIMEOUT(!about->infoWebView->isLoading(), 10000);
        QVERIFY(!platform::ui::AlertView::visibleAlert());
        about->homeBtn->click();
        // The settings are shared by the whole process, so they are pointed back at the test
        // server for the later tests.
        platform::Settings::instance().setServer(m_server.baseUrl());
    }

    void ratingOpensTheStoreWithoutSound()
    {
        // Earlier taps may have left a player behind; with it cleared, a player found after this
        // tap would have to come from the tap.
        m_app->delegate().avaPlayer.reset();
        // The list below is compared as a whole, so URLs opened earlier must not be in it.
        platform::UrlOpener::forgetOpenedUrls();
        menu()->rateBtn->click();
        // The review page lives on the server the run was pointed at.
        QCOMPARE(platform::UrlOpener::openedUrls(), QList<QUrl>{QUrl(m_server.baseUrl() + QStringLiteral("/store/miravelt"))});
        QVERIFY(!m_app->delegate().avaPlayer);
    }

    // With a desktop to hand it to, the review page goes to xdg-open; when no browser takes it
    // (xdg-open ends with 3, or is not there at all) the menu says what is wrong and what to do,
    // and another thing when the program xdg-open handed it to failed (4).
    void ratingPageGoesToTheBrowser_data()
    {
        QTest::addColumn<QString>("xdgOpen");
        // An empty text means that no alert may appear.
        QTest::addColumn<QString>("told");
        const QString noBrowser = QStringLiteral("无法打开网页：没有找到能打开网页的浏览器。请先安装并设置一个浏览器，再试一次。");
        QTest::newRow("a browser takes it") << "ok" << QString();
        QTest::newRow("no browser") << "fails" << noBrowser;
        QTest::newRow("the browser fails") << "opener fails"
                                           << QStringLiteral("无法打开网页：桌面上打开网页的程序出错了。请确认已设置默认浏览器，而且它能正常启动，再试一次。");
        QTest::newRow("no xdg-open") << "missing" << noBrowser;
    }
    void ratingPageGoesToTheBrowser()
    {
        QFETCH(QString, xdgOpen);
        QFETCH(QString, told);
        DesktopFixture desktop;
        QVERIFY(desktop.setUp());
        if (xdgOpen == "missing")
            qputenv("PATH", QFile::encodeName(desktop.bin())); // the machine's own xdg-open out of reach
        else
            QVERIFY(desktop.installProgram(QStringLiteral("xdg-open"), xdgOpen == "fails" ? 3 : xdgOpen == "opener fails" ? 4 : 0));
        platform::UrlOpener::setHandsOverOffscreen(true);
        // A failing check returns from the function at once, as does the row without an alert, so
        // the switch is put back by a guard and not by a last line.
        const auto restore = qScopeGuard([] { platform::UrlOpener::setHandsOverOffscreen(false); });
        menu()->rateBtn->click();
        QVERIFY(!platform::ui::AlertView::visibleAlert()); // nothing said before xdg-open is heard from
        // With xdg-open missing there is no program that could have noted its arguments.
        if (xdgOpen != "missing")
            QCOMPARE(desktop.handedArguments(QStringLiteral("xdg-open")),
                     QStringList{QUrl(m_server.baseUrl() + QStringLiteral("/store/miravelt")).toString(QUrl::FullyEncoded)});
        if (told.isEmpty()) {
            // An alert that must not come cannot be waited for, so the test gives it a fixed time
            // to appear.
            QTest::qWait(300); // xdg-open has ended; its end is heard within a poll
            QVERIFY(!platform::ui::AlertView::visibleAlert());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(platform::ui::AlertView::visibleAlert(), 10000);
        QCOMPARE(platform::ui::AlertView::visibleAlert()->message(), told);
    }

    // The mail program gets the mail; what happens to it there is not known, and not claimed.
    // With no mail program to start (xdg-email ends with 3), the menu says so.
    void feedbackMailIsHandedToTheMailProgram_data()
    {
        // The installed xdg-email ends with this code, and the code alone decides which message
        // the menu shows.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("a mail program takes it") << 0 << QStringLiteral("邮件已交给邮件程序，请在邮件程序中发送。");
        QTest::newRow("no mail program") << 3 << QStringLiteral("无法打开邮件程序！请检查您的邮件设置。");
    }
    void feedbackMailIsHandedToTheMailProgram()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        DesktopFixture desktop;
        QVERIFY(desktop.setUp());
        QVERIFY(desktop.installProgram(QStringLiteral("xdg-email"), exitCode));
        menu()->feedbackBtn->click();
        QVERIFY(!platform::ui::AlertView::visibleAlert()); // nothing claimed before the mail program is heard from
        const std::optional<QStringList> handed = desktop.handedArguments(QStringLiteral("xdg-email"));
        // Empty if the program was not run with arguments, so it is checked before the list is
        // used.
        QVERIFY(handed);
        // The order is fixed: --utf8 at 0, --subject and its text at 1 and 2, --body and its text
        // at 3 and 4, and the address at 5.
        QCOMPARE(handed->size(), 6);
        QCOMPARE(handed->mid(0, 3), (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("致Dunmarro")}));
        QCOMPARE(handed->at(3), QStringLiteral("--body"));
        QVERIFY2(handed->at(4).contains(QStringLiteral("\n微博：")), qPrintable(handed->at(4)));
        QCOMPARE(handed->at(5), platform::Settings::instance().feedbackMail());
        QTRY_VERIFY_WITH_TIMEOUT(platform::ui::AlertView::visibleAlert(), 10000);
        QCOMPARE(platform::ui::AlertView::visibleAlert()->message(), message);
        // The next row begins by checking that no alert is visible, so this one has to be gone
        // before the row ends.
        platform::ui::AlertView::visibleAlert()->dismiss();
        QTRY_VERIFY(!platform::ui::AlertView::visibleAlert());
    }

    void mailResults_data()
    {
        // Each number is a result as the mail sheet reports it. 0 shows nothing, 1 to 5 have their
        // messages, and a number outside that range, here 9, is treated like 3, a failure.
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << 0 << QString();
        QTest::newRow("saved") << 1 << QStringLiteral("邮件已经被保存。");
        QTest::newRow("sent") << 2 << QStringLiteral("邮件发送成功！");
        QTest::newRow("failed") << 3 << QStringLiteral("邮件发送失败！请检查您的邮件设置。");
        QTest::newRow("handed over") << 4 << QStringLiteral("邮件已交给邮件程序，请在邮件程序中发送。");
        QTest::newRow("mail program not started") << 5 << QStringLiteral("无法打开邮件程序！请检查您的邮件设置。");
        QTest::newRow("unknown") << 9 << QStringLiteral("邮件发送失败！请检查您的邮件设置。");
    }
    void mailResults()
    {
        QFETCH(int, result);
        QFETCH(QString, message);
        // Made by hand and not shown, so each result can be passed to the menu directly, with no
        // mail program involved.
        auto *sheet = new platform::ui::MailComposeController();
        menu()->mailComposeControllerDidFinish(sheet, result, QString());
        platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlert();
        // Without an alert the text is empty, which is just what the cancelled row expects; in the
        // other rows a missing alert fails here.
        QCOMPARE(alert ? alert->message() : QString(), message);
        if (alert) {
            QCOMPARE(alert->title(), QStringLiteral("提示信息"));
            QCOMPARE(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
        }
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(MainMenuTest)
#include "test_main_menu.moc"
