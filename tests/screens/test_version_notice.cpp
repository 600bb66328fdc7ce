/*
 * Runs the version check end to end: a push document on disk is served by a child server process,
 * the controller fetches it, and the presenter turns a raised version into an alert whose buttons
 * the tests press. Each round is serve(), which rewrites the document, then check(), which runs
 * one fetch to its end, then a look at the alert. The server, the home folder and the document are
 * shared by the whole class, so the served version climbs from 1 in the setup to 5 in the last
 * test.
 */
#include "support/QuickExitTestMain.h"
#include "app/shared/HomePaths.h"
#include "notices/CheckVersionController.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/ui/AlertView.h"
#include "screens/VersionNoticeAlert.h"
#include "server/support_ServerProcess.h"
#include "platform/social/support_DesktopFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QtTest>

using platform::ui::AlertView;

// The version check's notice on screen: one alert with "取消" and "下载", taken over by a newer
// notice while it is up, whose button goes back to the check.
class VersionNoticeTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_served;
    QTemporaryDir m_home;
    ServerProcess m_server;

    // Truncating keeps a shorter document from ending in the tail of a longer one, and the file is
    // closed on return, before a fetch can read it. The link goes into the JSON unescaped, so it
    // must hold no quote or backslash.
    void serve(int version, const QByteArray &link)
    {
        QFile file(m_served.filePath(QStringLiteral("push.json")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{\"VERSION\": " + QByteArray::number(version) + ", \"PUSH\": {\"NAME\": \"新版本 " +
                   QByteArray::number(version) + "\", \"TEXT\": \"快去下载吧！\", \"LINK\": \"" + link + "\"}}");
    }

    // Waits with the event loop running, which the fetch needs in order to finish. A time-out here
    // leaves only this helper; the calling test goes on to its next line.
    static void check(CheckVersionController &controller)
    {
        controller.checkVersion();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isFetching(), 10000);
    }

private slots:
    void initTestCase()
    {
        serve(1, "https://example.com/1");
        QVERIFY(m_server.start({QStringLiteral("--content"), m_served.path(), QStringLiteral("--push"),
                                m_served.filePath(QStringLiteral("push.json"))}));
        platform::HomeDirectory::setPath(m_home.path());
        platform::Settings::instance().setServer(m_server.baseUrl());
        QVERIFY(QDir().mkpath(platform::HomeDirectory::libraryCaches()));
        // Records the same version that serve() has just put up, so that the 2 of the first test
        // is a rise.
        QVERIFY(platform::PropertyList::writeToFile(HomePaths::versionFile(),
                                                    QVariantMap{{QStringLiteral("VERSION"), qint64(1)}}));
    }

    void oneNoticeWhoseButtonGoesBackToTheCheck()
    {
        VersionNoticeAlert presenter;
        CheckVersionController controller(&presenter);
        // The list of opened links is static and outlives a test; emptied here, it can be compared
        // as a whole below.
        platform::UrlOpener::forgetOpenedUrls();

        serve(2, "https://example.com/2");
        check(controller);
        AlertView *notice = AlertView::visibleAlert();
        QVERIFY(notice);
        QCOMPARE(presenter.noticeAlert(), notice);
        QCOMPARE(notice->title(), QStringLiteral("新版本 2"));
        QCOMPARE(notice->message(), QStringLiteral("快去下载吧！"));
        QCOMPARE(notice->buttonTitles(), (QStringList{QStringLiteral("取消"), QStringLiteral("下载")}));

        // A further rise while it is up takes it over: still one alert, nothing queued.
        serve(3, "https://example.com/3");
        check(controller);
        QCOMPARE(AlertView::visibleAlert(), notice);
        QCOMPARE(AlertView::queuedCount(), 0);
        QCOMPARE(notice->title(), QStringLiteral("新版本 3"));

        // Button 1 is "下载", by the order of the titles checked above. The link must be that of
        // version 3, not the 2 the alert first came up with.
        notice->pressButton(1);
        QCOMPARE(platform::UrlOpener::openedUrls(), QList<QUrl>{QUrl(QStringLiteral("https://example.com/3"))});
        QVERIFY(!controller.bVersionFlag);
        QTRY_VERIFY(!presenter.noticeAlert()); // closed and gone

        // The next rise shows a new alert; "取消" opens nothing.
        serve(4, "https://example.com/4");
        check(controller);
        QVERIFY(AlertView::visibleAlert());
        AlertView::visibleAlert()->pressButton(0);
        // Still the one link opened for version 3.
        QCOMPARE(platform::UrlOpener::openedUrls().size(), 1);
        QVERIFY(!controller.bVersionFlag);
    }

    // "下载" with no browser to open the link (xdg-open ends with 3): the user is told.
    void aLinkNoBrowserOpensIsTold()
    {
        DesktopFixture desktop;
        QVERIFY(desktop.setUp());
        QVERIFY(desktop.installProgram(QStringLiteral("xdg-open"), 3));
        platform::UrlOpener::setHandsOverOffscreen(true);
        // The switch is static, so the guard sets it back even when a failed check returns from
        // the test early.
        const auto restore = qScopeGuard([] { platform::UrlOpener::setHandsOverOffscreen(false); });
        VersionNoticeAlert presenter;
        CheckVersionController controller(&presenter);

        serve(5, "https://example.com/5");
        check(controller);
        QVERIFY(AlertView::visibleAlert());
        AlertView::visibleAlert()->pressButton(1);
        QCOMPARE(desktop.handedArguments(QStringLiteral("xdg-open")), QStringList{QStringLiteral("https://example.com/5")});
        // The failure is known only after the started program has ended, so this second alert is
        // waited for.
        QTRY_VERIFY_WITH_TIMEOUT(AlertView::visibleAlert(), 10000);
        QCOMPARE(AlertView::visibleAlert()->message(),
                 QStringLiteral("无法打开网页：没有找到能打开网页的浏览器。请先安装并设置一个浏览器，再试一次。"));
        AlertView::visibleAlert()->dismiss();
        QTRY_VERIFY(!AlertView::visibleAlert());
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(VersionNoticeTest)
#include "test_version_notice.moc"
