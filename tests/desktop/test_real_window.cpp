// The demo script in a real X window: at every screenshot the program takes of itself,
// the X screen must show the same picture.

#include "support_desktop.h"

#include "platform/social/support_DesktopFixture.h"
#include "server/support_ServerProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>


using namespace desktoptest;

namespace {

// Pairs the pictures the program saves of itself with grabs of an Xvfb screen. The two processes
// keep in step through the program's output: at "snapshot held: " it waits while the test grabs
// the screen and resumes it, and the "screenshot: " line after that names the file that belongs to
// the grab. The pairs are only collected during the run and compared once the program has ended
// well. The count of screenshot lines in the script is the least number of pairs the run must
// bring.
int screenshotSteps(const QString &scriptPath)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    // Indented steps count too, because of trimmed. The space after the word keeps out longer
    // words that begin alike, and a line with anything before the step is not counted.
    for (const QByteArray &line : file.readAll().split('\n'))
        count += line.trimmed().startsWith("screenshot ") ? 1 : 0;
    return count;
}

} // namespace

// Nothing is kept between devices: each run builds its own X server, reference server, desktop
// fixture and folders.
class RealWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this first and then runs the test of the same name once for each row.
    void demoLooksTheSameOnTheXScreen_data()
    {
        QTest::addColumn<QString>("device");
        QTest::newRow("phone") << QStringLiteral("phone");
        QTest::newRow("phone5") << QStringLiteral("phone5");
        QTest::newRow("pad") << QStringLiteral("pad");
    }

    void demoLooksTheSameOnTheXScreen()
    {
        QFETCH(QString, device);
        // Large enough for the pad's 768 x 1024 points: the window keeps its own size.
        XServer x;
        QVERIFY2(x.start(QSize(1280, 1280)), "Xvfb did not start");
        ServerProcess server;
        QVERIFY(server.start({}));
        // The demo's text message goes to a stand-in phone; set up before the X environment is taken.
        DesktopFixture desktop;
        QVERIFY(desktop.setUp());
        QVERIFY(desktop.installKdeConnect({QStringLiteral("phone1")}));
        QVERIFY(desktop.installProgram(QStringLiteral("xdg-email")));
        QTemporaryDir home;
        QTemporaryDir album;
        QTemporaryDir shots;
        const QString demo = sourcePath(QStringLiteral("scripts/demo.mvs"));

        // A failed QVERIFY returns at once, and locals are destroyed in reverse order: app goes
        // before the folders, the servers and the X screen it uses.
        AppProcess app;
        // Asked for before the start, so that the first snapshot is covered too.
        app.holdAtSnapshots();
        QVERIFY(app.start({QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--device"), device,
                           QStringLiteral("--home"), home.path(), QStringLiteral("--screenshots"), shots.path(),
                           QStringLiteral("--script"), demo, QStringLiteral("--server"), server.baseUrl(),
                           QStringLiteral("--camera"), QStringLiteral(MIRAVELT_BUILD_DIR "/samples/camera/face.mp4"),
                           QStringLiteral("--album"), album.path(), QStringLiteral("--render-pace"), QStringLiteral("fast")},
                          x.environment()));

        // ownPicture is only a path until the comparison loads it; screen is the whole X screen,
        // cut down to the window at the same time.
        struct Moment
        {
            QString ownPicture;
            QImage screen;
        };
        QList<Moment> moments;
        // Empty until the first held snapshot finds the window. All grabs are later cut with this
        // one geometry, so the window has to keep its place and size through the demo.
        std::optional<XServer::WindowInfo> window;
        QImage held;
        QProcess xclip;
        // No line ends the loop, whether the program has finished or has fallen silent; the checks
        // after the loop tell the two apart.
        while (const auto line = app.nextLine(60000)) {
            if (line->startsWith(QLatin1String("snapshot held: "))) {
                // The program holds still while X is read: both pictures show one moment.
                if (!window) {
                    window = x.findWindow(QStringLiteral("Miravelt"));
                    QVERIFY2(window, "no window titled Miravelt on the X screen");
                }
                // The grab has to come before resume, after which the program may already draw the
                // next picture.
                held = x.grabScreen();
                app.resume();
                QVERIFY2(!held.isNull(), "import could not read the X screen");
            } else if (line->startsWith(QLatin1String("screenshot: "))) {
                QVERIFY2(!held.isNull(), "a screenshot without a snapshot");
                // "screenshot: " is 12 characters long, so mid(12) leaves the path.
                moments.append({line->mid(12), held});
                // Each grab is used once. Left in place, it could be paired with a later
                // screenshot that had no snapshot of its own.
                held = QImage();
                // The link the demo has just copied is on the X clipboard, which the running
                // program serves. xclip runs beside the loop, which goes on letting the program
                // past its snapshots meanwhile.
                if (line->endsWith(QLatin1String("-share-link-copied.png"))) {
                    // xclip has to ask the same X server that the program's window is on.
                    xclip.setProcessEnvironment(x.environment());
                    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
                }
            }
        }
        // A program that is still running gets 30 more seconds to end; a negative result counts as
        // being stuck.
        QVERIFY2(!app.isRunning() || app.waitForExit(30000) >= 0,
                 qPrintable(QStringLiteral("the demo stopped making progress on %1:\n%2").arg(device, app.failureSummary())));
        const int exitCode = app.waitForExit(1000);
        QVERIFY2(exitCode == 0, qPrintable(QStringLiteral("the demo failed on %1:\n%2").arg(device, app.failureSummary())));
        QVERIFY(moments.size() >= screenshotSteps(demo));
        xclip.waitForFinished(10000);
        const QString clipboard = QString::fromUtf8(xclip.readAllStandardOutput());
        const QStringList shortLinks = QString(app.log()).split(QLatin1Char('\n')).filter(QStringLiteral("share: short link = "));
        QVERIFY2(!shortLinks.isEmpty(), "no short link");
        // section drops all up to and including the marker, so a log line ending in "share: short
        // link = abc" gives "abc". The last such line is the one compared.
        QCOMPARE(clipboard, shortLinks.last().section(QStringLiteral("share: short link = "), 1).trimmed());

        const QSize points = device == QLatin1String("pad") ? QSize(768, 1024)
                             : device == QLatin1String("phone5") ? QSize(320, 568) : QSize(320, 480);
        // Points are compared with X pixels directly, so the window has to be shown at one pixel
        // to a point.
        QCOMPARE(window->geometry.size(), points);

        const QString keep = QStringLiteral(MIRAVELT_BUILD_DIR "/test-output/real-window/") + device;
        // Clears what an earlier run kept. The folder is per device, so one row does not wipe the
        // pictures of another.
        QDir(keep).removeRecursively();
        QStringList mismatches;
        Difference worst;
        for (const Moment &moment : moments) {
            const QImage own(moment.ownPicture);
            // A window at (100, 50) of 320 x 480 takes just that rectangle out of the grab, which
            // gives both pictures the same origin.
            const QImage onScreen = moment.screen.copy(window->geometry);
            const Difference difference = compare(own, onScreen);
            // With >= a tie goes to the later moment.
            if (difference.meanDelta >= worst.meanDelta)
                worst = difference;
            // Mismatches are gathered instead of failing at the first, so one run shows and keeps
            // them all.
            if (isSamePicture(difference))
                continue;
            // Made only for a mismatch: a run in which all the pictures agree leaves no folder.
            QDir().mkpath(keep);
            const QString name = QFileInfo(moment.ownPicture).completeBaseName();
            own.save(keep + QLatin1Char('/') + name + QStringLiteral("-own.png"));
            onScreen.save(keep + QLatin1Char('/') + name + QStringLiteral("-x.png"));
            mismatches << QStringLiteral("%1: %2").arg(name, describe(difference));
        }
        qInfo("%d moments compared; the farthest apart: %s", int(moments.size()), qPrintable(describe(worst)));
        QVERIFY2(mismatches.isEmpty(),
                 qPrintable(QStringLiteral("X shows another picture (kept in %1):\n").arg(keep) + mismatches.join('\n')));
    }
};

// The test process itself opens no window; the X environment goes only to the program and xclip.
QTEST_GUILESS_MAIN(RealWindowTest)
#include "test_real_window.moc"
