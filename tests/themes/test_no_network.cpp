/*
 * Runs one test in two processes to see the application without a network. The outer run starts
 * its own executable under unshare with a marker in the environment, then judges the child by its
 * exit code, its PASS line and its log. The inner run, finding the marker, brings loopback up,
 * starts a server there, loads the catalogue and taps a theme, expecting an alert and no download.
 */
#include "support/QuickExitTestMain.h"
#include "support_themes.h"

#include "app/NetworkStatus.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "server/support_ServerProcess.h"
#include "store/MGZStoreManager.h"
#include "themes/screens/ThemeViewController.h"
#include "transfer/HTTPFileManager.h"

#include <QNetworkInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// The presence of this variable tells the inner run from the outer one; without it the child would
// start a child of its own, and so on.
const char kInsideVariable[] = "MIRAVELT_TEST_IN_NETWORK_NAMESPACE";
// An address of a documentation network: never this machine, never reachable without a link.
const QString kFarProbeHost = QStringLiteral("192.0.2.1");

// A new network namespace starts with its loopback interface down.
bool bringLoopbackUp()
{
    // The socket is just a handle for the interface requests below; nothing is sent through it.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    // The structure starts zeroed and at most IFNAMSIZ - 1 bytes are copied, so the name stays
    // terminated.
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // The present flags are read first so that adding IFF_UP keeps the others; if the read fails,
    // the write is skipped.
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    close(fd);
    return up;
}

// Interfaces that exist but are down do not count, as they carry no traffic.
QStringList interfacesUpBesidesLoopback()
{
    QStringList names;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces())
        if (iface.flags().testFlag(QNetworkInterface::IsUp) && !iface.flags().testFlag(QNetworkInterface::IsLoopBack))
            names << iface.name();
    return names;
}

} // namespace

// The no-network path for real: the test runs itself again inside a network namespace that
// has nothing but loopback (unshare -rn), with the reference server on loopback and a probe
// host elsewhere, as on a device whose network is off.
class NoNetworkTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutNetworkTheStatusIsZeroAndATapAlerts()
    {
        if (qEnvironmentVariableIsEmpty(kInsideVariable)) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kInsideVariable), QStringLiteral("1"));
            env.insert(QStringLiteral("MIRAVELT_VERBOSE"), QStringLiteral("1")); // every log line on standard error
            child.setProcessEnvironment(env);
            // With -r the user becomes root of the new namespace, which changing the interface
            // flags requires; -n gives it a network of its own. The last argument limits the child
            // to this one test function.
            child.start(QStringLiteral("unshare"), {QStringLiteral("-rn"), QCoreApplication::applicationFilePath(),
                                                    QStringLiteral("withoutNetworkTheStatusIsZeroAndATapAlerts")});
            if (!child.waitForStarted(10000))
                QSKIP("unshare (util-linux) cannot be started here");
            QVERIFY(child.waitForFinished(90000));
            const QByteArray out = child.readAllStandardOutput();
            const QByteArray err = child.readAllStandardError();
            // unshare puts its own name before its errors, so a failure that starts this way is
            // taken as a refused namespace and skipped; other failures go on to the checks below.
            if (child.exitCode() != 0 && err.startsWith("unshare:"))
                QSKIP(qPrintable(QStringLiteral("the kernel refuses a network namespace to this user: ") +
                                 QString::fromUtf8(err.trimmed())));
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, (out + err.right(4000)).constData());
            // A skipped test also exits with 0, so the exit code alone would not prove that the
            // inner half ran to its end.
            QVERIFY2(out.contains("PASS   : NoNetworkTest::withoutNetworkTheStatusIsZeroAndATapAlerts()"), out.constData());
            QVERIFY2(err.contains("没有网络"), err.right(4000).constData());
            return;
        }

        // Inside the namespace.
        QVERIFY(bringLoopbackUp());
        QVERIFY2(interfacesUpBesidesLoopback().isEmpty(), qPrintable(interfacesUpBesidesLoopback().join(QLatin1Char(' '))));
        QTemporaryDir content;
        QVERIFY(writeTestZip(content.filePath(QStringLiteral("新年主题.zip")), themeArchive(QStringLiteral("新年主题"), {QStringLiteral("灯笼")})));
        // The server has to start on this side: a namespace has its own loopback, so one started
        // by the outer run could not be reached.
        ServerProcess server;
        QVERIFY2(server.start({QStringLiteral("--content"), content.path()}), server.log().constData());

        QTemporaryDir home;
        ThemesFixture fixture(home.path(), server.baseUrl());
        QVERIFY(fixture.waitForCatalogue()); // loopback still works
        ThemeLibrary &library = fixture.library();
        QCOMPARE(library.storeManager->getStatusById(1), std::optional<QString>(library.undownloadFlag));

        // The server on loopback still answers, so the probe is pointed at an address that
        // loopback cannot reach.
        platform::Settings::instance().setValue("probe-host", kFarProbeHost);
        QCOMPARE(currentNetworkStatus(), 0);

        ThemeViewController *browser = fixture.openThemeBrowser();
        browser->findChild<platform::ui::Button *>(QStringLiteral("themeSlot0"))->click();
        platform::ui::AlertView *alert = platform::ui::AlertView::visibleAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("提示信息"));
        QCOMPARE(alert->message(), QStringLiteral("请在连网状态下操作。"));
        alert->pressButton(0);
        // The queue is optional, and after the alert there must be none at all, while the stored
        // status stays as it was before the tap.
        QVERIFY(!library.httpFileManager->getDownloadTaskQueue());
        QCOMPARE(library.storeManager->getStatusById(1), std::optional<QString>(library.undownloadFlag));
    }
};

MIRAVELT_QUICK_EXIT_TEST_MAIN(NoNetworkTest)
#include "test_no_network.moc"
