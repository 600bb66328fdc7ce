/*
 * Exercises notifications, queues, timers, settings and preferences through their public calls,
 * each test apart from the others. The notification center, the settings and the user defaults are
 * single shared objects, so what one test leaves in them is there for the next; the settings tests
 * reset at both ends for that reason. Timers and main-queue blocks need a running event loop,
 * which the QTRY_ macros and qWait() provide while they wait.
 */
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"

#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <pthread.h>

class FoundationTest : public QObject
{
    Q_OBJECT

private slots:
    void notificationsReachLiveObserversOnly()
    {
        auto &center = platform::NotificationCenter::defaultCenter();
        QList<QVariantList> received;
        // Made on the heap without a parent, because the test itself ends its life halfway through
        // to see the registration end with it.
        auto *observer = new QObject;
        center.addObserver(observer, QStringLiteral("selectedIndexPageNotification"),
                           [&](const platform::Notification &n) { received.append(n.userInfo.value(QStringLiteral("info"))); });
        center.post(QStringLiteral("selectedIndexPageNotification"), this,
                    {{QStringLiteral("info"), QVariantList{3, QStringLiteral("浪漫主题")}}});
        // Posted under a name nobody observes: the count stays at 1 only if delivery goes by name.
        center.post(QStringLiteral("otherNotification"), this);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().at(0).toInt(), 3);
        QCOMPARE(received.first().at(1).toString(), QStringLiteral("浪漫主题"));

        delete observer; // an observer that goes away hears nothing more
        center.post(QStringLiteral("selectedIndexPageNotification"), this);
        QCOMPARE(received.size(), 1);
        // The count shows that the registration is gone, not merely silent. The handler holds
        // received by reference, so it must not outlive this function.
        QCOMPARE(center.observerCount(QStringLiteral("selectedIndexPageNotification")), 0);
    }

    void serialQueueRunsInOrderOnItsOwnThread()
    {
        // Both results are declared outside the queue's scope, so they outlive its thread. They
        // need no lock: the blocks run one at a time, and the results are read after the queue is
        // gone.
        std::vector<int> order;
        // Linux limits a thread name to 16 bytes with its terminating zero; "mediaInputQueue" has
        // 15 characters and just fits.
        char name[16] = {};
        {
            platform::SerialQueue queue(QStringLiteral("mediaInputQueue"));
            for (int i = 0; i < 100; ++i)
                queue.async([&order, i] { order.push_back(i); });
            // sync() returns after its block has run, so the local name is filled by then.
            // pthread_self() is evaluated inside the block and so names the queue's thread, not
            // the caller's.
            queue.sync([&] { pthread_getname_np(pthread_self(), name, sizeof name); });
            QVERIFY(!queue.isCurrent());
        } // the destructor finishes what was queued
        QCOMPARE(int(order.size()), 100);
        // The values 0 to 99 were queued in rising order, so a sorted list of 100 means that none
        // was lost or overtaken.
        QVERIFY(std::is_sorted(order.begin(), order.end()));
        QCOMPARE(QString::fromLatin1(name), QStringLiteral("mediaInputQueue")); // the label names the thread
    }

    void timersFireInvalidateAndHopToTheMainThread()
    {
        int fired = 0;
        // A timer made with false fires once and is then invalid. QTRY_COMPARE runs the event loop
        // until the count matches or its timeout passes.
        platform::Timer once(0.01, false, [&] { ++fired; });
        once.start();
        QTRY_COMPARE(fired, 1);
        QVERIFY(!once.isValid());

        int ticks = 0;
        platform::Timer repeating(0.01, true, [&] { ++ticks; });
        // The timer has not been started and no event loop runs here, so this tick can only come
        // from fire() calling the block directly.
        repeating.fire(); // fire now keeps a repeating timer valid
        QCOMPARE(ticks, 1);
        QVERIFY(repeating.isValid());
        repeating.invalidate();
        // Invalidation is final: start() must not revive the timer. The 50 ms wait spans five
        // intervals of 10 ms, so a revived timer would raise ticks above 1.
        repeating.start();
        QTest::qWait(50);
        QCOMPARE(ticks, 1);

        std::atomic<bool> onMain{false};
        // The worker only posts the block and is joined before the event loop runs again, so the
        // block has to outlive the thread that posted it. It runs on the main thread during the
        // QTRY_VERIFY below.
        std::thread worker([&] { platform::MainQueue::async([&] { onMain = platform::MainQueue::isMainThread(); }); });
        worker.join();
        QTRY_VERIFY(onMain.load());
    }

    // The sources are applied in the order environment, server, command line. The web site goes
    // from env.example to the server's address and ends as option.example, while the probe host
    // given in the environment withstands the later setServer().
    void settingsPrecedence()
    {
        platform::Settings &settings = platform::Settings::instance();
        settings.reset();
        qputenv("MIRAVELT_PROBE_HOST", "probe.example");
        qputenv("MIRAVELT_WEB_SITE", "http://env.example/");
        QCommandLineParser parser;
        settings.addOptions(parser);
        // parse() reports an error by returning false, where process() would end the test program.
        // The first element is the program name, not an option.
        QVERIFY(parser.parse({QStringLiteral("miravelt"), QStringLiteral("--web-site"), QStringLiteral("http://option.example/")}));
        settings.applyEnvironment();
        settings.setServer(QStringLiteral("http://127.0.0.1:9/"));
        settings.applyCommandLine(parser);
        QCOMPARE(settings.probeHost(), QStringLiteral("probe.example"));
        QCOMPARE(settings.makerServer(), QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(settings.shortLinkHost(), QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(settings.webSite(), QStringLiteral("http://option.example/"));
        // Environment variables belong to the whole process, and the later settings test calls
        // applyEnvironment() too.
        qunsetenv("MIRAVELT_PROBE_HOST");
        qunsetenv("MIRAVELT_WEB_SITE");
        settings.reset();
        QVERIFY(!settings.tokenSalt().isEmpty());
    }

    // One base URL moves every address of the maker, the store pages included (their paths
    // stay); a server elsewhere also becomes the probe host, unless that was given on its own.
    void serverMovesEveryAddress_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("probeGiven"); // empty: not given
        QTest::addColumn<QString>("probe");
        QTest::newRow("this machine") << QStringLiteral("http://127.0.0.1:9/") << QString() << QStringLiteral("127.0.0.1");
        QTest::newRow("localhost") << QStringLiteral("http://localhost:9") << QString() << QStringLiteral("127.0.0.1");
        QTest::newRow("another host") << QStringLiteral("http://maker.example:8080") << QString()
                                      << QStringLiteral("maker.example");
        QTest::newRow("another address") << QStringLiteral("https://192.0.2.7") << QString() << QStringLiteral("192.0.2.7");
        QTest::newRow("probe given on its own") << QStringLiteral("http://maker.example") << QStringLiteral("probe.example")
                                                << QStringLiteral("probe.example");
    }
    void serverMovesEveryAddress()
    {
        QFETCH(QString, server);
        QFETCH(QString, probeGiven);
        QFETCH(QString, probe);
        platform::Settings &settings = platform::Settings::instance();
        settings.reset();
        if (!probeGiven.isEmpty())
            qputenv("MIRAVELT_PROBE_HOST", probeGiven.toUtf8());
        // The variable has to be set before this call reads it. It is removed right after, ahead
        // of the first comparison, since a failed QCOMPARE returns at once and would leave it for
        // the next row.
        settings.applyEnvironment();
        qunsetenv("MIRAVELT_PROBE_HOST");
        settings.setServer(server);

        QString base = server;
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        QCOMPARE(settings.makerServer(), base);
        QCOMPARE(settings.webSite(), base + QStringLiteral("/"));
        QCOMPARE(settings.shortLinkHost(), base);
        QCOMPARE(settings.storeUrl(), base + QStringLiteral("/store/miravelt"));
        QCOMPARE(settings.wechatStoreUrl(), base + QStringLiteral("/store/wechat"));
        QCOMPARE(settings.probeHost(), probe);
        settings.reset();
    }

    void preferencesPersistUnderTheHome()
    {
        // The home is set before the first reload, so the flag is looked up in an empty folder and
        // not among the user's own preferences.
        QTemporaryDir home;
        platform::HomeDirectory::setPath(home.path());
        auto &defaults = platform::UserDefaults::standard();
        defaults.reload();
        QVERIFY(!defaults.boolForKey(QStringLiteral("everLaunched"))); // missing reads as false
        defaults.setBool(QStringLiteral("everLaunched"), true);
        // Reading again after a reload shows that the value reached the file and was not just held
        // in memory.
        defaults.reload();
        QVERIFY(defaults.boolForKey(QStringLiteral("everLaunched")));
        QVERIFY(QFile::exists(home.filePath(QStringLiteral("Library/Preferences/miravelt.ini"))));
        QCOMPARE(platform::HomeDirectory::libraryCaches(), home.filePath(QStringLiteral("Library/Caches")));
    }
};

QTEST_GUILESS_MAIN(FoundationTest)
#include "test_foundation.moc"
