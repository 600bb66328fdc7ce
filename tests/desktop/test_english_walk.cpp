// The demo in English on each device, every screen it reaches looked over at each
// screenshot (the program's --check-screens): nothing left in Chinese, no text cut off, no
// button without an accessible name. In Chinese the same walk checks names and fit.

#include "support_desktop.h"

#include "platform/social/support_DesktopFixture.h"
#include "server/support_ServerProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace desktoptest;

class EnglishWalkTest : public QObject
{
    Q_OBJECT

private slots:
    void demoScreensPassTheCheck_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("language");
        QTest::newRow("phone-en") << QStringLiteral("phone") << QStringLiteral("en");
        QTest::newRow("phone5-en") << QStringLiteral("phone5") << QStringLiteral("en");
        QTest::newRow("pad-en") << QStringLiteral("pad") << QStringLiteral("en");
        QTest::newRow("phone-zh") << QStringLiteral("phone") << QStringLiteral("zh");
    }
    void demoScreensPassTheCheck()
    {
        QFETCH(QString, device);
        QFETCH(QString, language);
        ServerProcess server;
        QVERIFY(server.start({}));
        // The demo's text message goes to a stand-in phone, its mail to a stand-in xdg-email.
        DesktopFixture desktop;
        QVERIFY(desktop.setUp());
        QVERIFY(desktop.installKdeConnect({QStringLiteral("phone1")}));
        QVERIFY(desktop.installProgram(QStringLiteral("xdg-email")));
        QTemporaryDir home;
        QTemporaryDir album;
        // Kept for a look by eye after the run.
        const QString shots = QStringLiteral(MIRAVELT_BUILD_DIR "/test-output/screen-walk/") + QTest::currentDataTag();
        QDir(shots).removeRecursively();

        AppProcess app;
        QVERIFY(app.start({QStringLiteral("--device"), device, QStringLiteral("--language"), language,
                           QStringLiteral("--home"), home.path(), QStringLiteral("--screenshots"), shots,
                           QStringLiteral("--check-screens"), QStringLiteral("--script"),
                           sourcePath(QStringLiteral("scripts/demo.mvs")), QStringLiteral("--server"), server.baseUrl(),
                           QStringLiteral("--verbose"), QStringLiteral("--camera"),
                           QStringLiteral(MIRAVELT_BUILD_DIR "/samples/camera/face.mp4"), QStringLiteral("--album"),
                           album.path(), QStringLiteral("--render-pace"), QStringLiteral("fast")}));
        const int exitCode = app.waitForExit(240000);
        QVERIFY2(exitCode == 0, qPrintable(QStringLiteral("exit code %1 (-1: crashed or timed out)\n%2")
                                               .arg(exitCode)
                                               .arg(app.failureSummary())));
        const QString log = app.log();
        QVERIFY2(log.contains(QStringLiteral("interface language: ") + language), "the language was not taken");
        QVERIFY(!log.contains(QStringLiteral("screen check: ")));
        // The walk saw the screens the demo goes through, not just the first.
        for (const char *screen : {"-ViewController.png", "-ThemeViewController.png", "-PicFrameViewController.png",
                                   "-DIYViewController.png", "-ShareViewController.png", "-MessageComposeViewController.png",
                                   "-share-sms-sent.png", "-back-at-main-menu.png"})
            QVERIFY2(log.contains(QLatin1String(screen)), screen);
        QVERIFY(log.contains(QStringLiteral("share: album file = ") + album.path()));
    }

    // What the demo does not show: the first-use message (no server answers), the about page
    // and the album's picker with a video in it.
    void firstUseAlertAndAboutPage()
    {
        // Holds the script, the album and the program's home side by side. The home folder itself
        // is not created here, so the program begins without any earlier state.
        QTemporaryDir home;
        const QString script = home.filePath(QStringLiteral("alert-about.mvs"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script visits the message, InfoViewController and the picker in turn, takes a
        // picture of each and returns to ViewController before going on. Each tap is followed by a
        // wait for what it should bring up, so the next command does not act on the screen before
        // it. A new step should keep to that pattern.
        file.write("wait-visible alertView 15\n"
                   "screenshot first-use\n"
                   "press-alert alertButton0\n"
                   "wait-gone alertView 20\n"
                   "tap gotoMainViewBtn\n"
                   "wait-screen ViewController 10\n"
                   "pause 3.5\n"
                   "tap aboutBtn\n"
                   "wait-screen InfoViewController 10\n"
                   "pause 0.5\n"
                   "screenshot about\n"
                   "tap homeBtn\n"
                   "wait-screen ViewController 10\n"
                   "tap myDesignBtn\n"
                   "wait-visible pickerItem 10\n"
                   "pause 0.5\n"
                   "screenshot album\n"
                   "tap pickerCancelBtn\n"
                   "wait-screen ViewController 10\n"
                   "quit\n");
        // Closing writes out what QFile still buffers; the program opens the script as a separate
        // process and would otherwise find it incomplete.
        file.close();
        const QString album = home.filePath(QStringLiteral("album"));
        QVERIFY(QDir().mkpath(album));
        // The picker shows this name while --check-screens is on, so its 34 characters test
        // whether a long text fits.
        QFile video(album + QStringLiteral("/greeting-with-a-long-name-2026.mp4"));
        QVERIFY(video.open(QIODevice::WriteOnly));
        // 307200 bytes of the letter v: enough for an entry with a size, but nothing that could be
        // played.
        video.write(QByteArray(300 * 1024, 'v')); // listed by its name, date and size only
        video.close();
        const QString shots = QStringLiteral(MIRAVELT_BUILD_DIR "/test-output/screen-walk/alert-about");
        QDir(shots).removeRecursively();
        AppProcess app;
        // Port 1 on the loopback address normally has no listener, so the connection is refused at
        // once and nothing leaves the machine.
        QVERIFY(app.start({QStringLiteral("--language"), QStringLiteral("en"), QStringLiteral("--home"),
                           home.filePath(QStringLiteral("home")), QStringLiteral("--screenshots"), shots,
                           QStringLiteral("--check-screens"), QStringLiteral("--script"), script,
                           QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:1"), QStringLiteral("--album"), album}));
        const int exitCode = app.waitForExit(60000);
        QVERIFY2(exitCode == 0, qPrintable(QStringLiteral("exit code %1 (-1: crashed or timed out)\n%2")
                                               .arg(exitCode)
                                               .arg(app.failureSummary())));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so moc's output has to be included after it,
// or its meta-object is missing at link time.
QTEST_MAIN(EnglishWalkTest)
#include "test_english_walk.moc"
