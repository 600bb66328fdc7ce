/*
 * Fetches the theme catalogue through ThemeLibrary from a local server process and checks what
 * ends up in memory and in the store. A test makes a home folder, puts a server address into
 * Settings and then builds a Core, which opens the library's database; that order matters, because
 * the settings and the home path are shared by the whole process. Fetches are asynchronous, so a
 * test waits until a field of the library changes, or for a fixed time when nothing is expected to
 * happen. One server with six empty archives is shared, while the failure cases use a dead port, a
 * second server or an injected error.
 */
#include "app/ThemeLibrary.h"
#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Settings.h"
#include "server/support_ServerProcess.h"
#include "store/MGZStoreManager.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The parts of the launch that the catalogue needs: tokens and the store.
struct Core
{
    ThemeLibrary delegate;
    // Declared after the library because members are built in order, and the spy needs a finished
    // object to connect to.
    QSignalSpy firstUse{&delegate, &ThemeLibrary::firstUseNeedsServer};
    explicit Core(const QString &home)
    {
        // The home path comes before the database is set up: a later test builds two Cores on one
        // home and relies on the second finding what the first stored.
        platform::HomeDirectory::setPath(home);
        delegate.initFlags();
        delegate.initDataBase();
    }

    // One fetch, waited for by its visible results.
    bool fetch(const std::function<bool()> &done)
    {
        // The condition must still be false at this point. qWaitFor returns at once on a true one,
        // and the test would then look at the state before the answer. After 10 s it gives false,
        // hence the QVERIFY around the calls.
        delegate.getDataInfo();
        return QTest::qWaitFor(done, 10000);
    }
};
} // namespace

class CatalogueFetchTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_content;
    ServerProcess m_server;
    // Six names give six catalogue entries with ids 1 to 6, so 7 is the first id the store must
    // not know.
    const QStringList m_themes{QStringLiteral("新年主题"), QStringLiteral("浪漫主题"), QStringLiteral("电影主题"),
                               QStringLiteral("小2B主题"), QStringLiteral("文艺主题"), QStringLiteral("快乐北传")};

private slots:
    void initTestCase()
    {
        for (const QString &theme : m_themes) {
            QFile archive(m_content.filePath(theme + QStringLiteral(".zip")));
            QVERIFY(archive.open(QIODevice::WriteOnly));
            // Four signature bytes and 18 zeros make the 22-byte end record, which alone is a
            // valid zip without entries.
            archive.write("PK\x05\x06" + QByteArray(18, '\0'));
        }
        QVERIFY2(m_server.start({QStringLiteral("--content"), m_content.path()}), m_server.log().constData());
    }

    void cleanup() { platform::Settings::instance().reset(); }

    void catalogueIsStoredAndRefreshed()
    {
        QTemporaryDir home;
        platform::Settings::instance().setServer(m_server.baseUrl());
        Core core(home.path());
        ThemeLibrary &d = core.delegate;
        QVERIFY(core.fetch([&] { return d.DataArray.has_value(); }));
        QVERIFY(d.bServerEnabled);
        QVERIFY(d.getItemsDict.has_value());
        QCOMPARE(d.DataArray->size(), 6);
        QVERIFY(d.DataArray->at(0).downloadUrl().startsWith(m_server.baseUrl()));
        for (int id = 1; id <= 6; ++id)
            QCOMPARE(d.storeManager->getStatusById(id), std::optional<QString>(d.undownloadFlag));
        QVERIFY(!d.storeManager->getStatusById(7));

        // A theme's status set meanwhile survives the next arrival.
        d.storeManager->updateDownLoadStatusInfo(MGZStoreManager::statusRecord(2, d.finishedFlag));
        // Emptied so that the next wait can end only with a new arrival.
        d.DataArray.reset();
        QVERIFY(core.fetch([&] { return d.DataArray.has_value(); }));
        QCOMPARE(d.storeManager->getStatusById(2), std::optional<QString>(d.finishedFlag));
        QCOMPARE(d.storeManager->getStatusById(3), std::optional<QString>(d.undownloadFlag));
        QCOMPARE(core.firstUse.count(), 0);
    }

    void invalidHostPageDisablesTheServerOnly()
    {
        ServerProcess strict;
        QVERIFY(strict.start({QStringLiteral("--content"), m_content.path(), QStringLiteral("--hostname"),
                              QStringLiteral("maker.example")}));
        QTemporaryDir home;
        platform::Settings::instance().setServer(strict.baseUrl());
        Core core(home.path());
        ThemeLibrary &d = core.delegate;
        // Set by hand, so that the wait for false sees a real change.
        d.bServerEnabled = true;
        QVERIFY(core.fetch([&] { return !d.bServerEnabled; }));
        QVERIFY(!d.DataArray);
        QVERIFY(!d.storeManager->DataBaseInitStatus());
        // A signal that must not come cannot be waited for, so a late one gets 100 ms to show up.
        QTest::qWait(100);
        QCOMPARE(core.firstUse.count(), 0);
    }

    void answerThatIsNotACatalogue()
    {
        QTemporaryDir home;
        platform::Settings::instance().setServer(m_server.baseUrl());
        Core core(home.path());
        ThemeLibrary &d = core.delegate;
        QNetworkAccessManager control;
        // Arms one fault: the next request for the catalogue path gets status 500. The reply must
        // be in before the fetch starts, or the fetch could still receive the real catalogue.
        QScopedPointer<QNetworkReply> reply(control.get(QNetworkRequest(m_server.url(
            QStringLiteral("/_fault?mode=status&code=500&path=/client/ios/json_data&times=1")))));
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
        // An empty but present map serves as the marker: the failed answer has been handled once
        // it is gone.
        d.getItemsDict = QVariantMap();
        QVERIFY(core.fetch([&] { return !d.getItemsDict; }));
        QVERIFY(d.bServerEnabled);
        QVERIFY(!d.DataArray);
        QVERIFY(!d.storeManager->DataBaseInitStatus());
    }

    void firstUseWithoutServerShowsTheAlertEachTime()
    {
        QTemporaryDir home;
        platform::Settings::instance().setServer(QStringLiteral("http://127.0.0.1:1"));
        Core core(home.path());
        // The count has to reach 1 and then 2, so an alert shown just once per run would fail.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            core.delegate.getDataInfo();
            QTRY_COMPARE_WITH_TIMEOUT(core.firstUse.count(), attempt, 10000);
        }
    }

    void failureWithAFilledStoreIsSilent()
    {
        QTemporaryDir home;
        {
            // The inner block ends the first Core before another one opens the same home.
            platform::Settings::instance().setServer(m_server.baseUrl());
            Core core(home.path());
            QVERIFY(core.fetch([&] { return core.delegate.DataArray.has_value(); }));
        }
        platform::Settings::instance().setServer(QStringLiteral("http://127.0.0.1:1"));
        Core core(home.path());
        core.delegate.getDataInfo();
        QTest::qWait(1500);
        QCOMPARE(core.firstUse.count(), 0);
        QVERIFY(!core.delegate.DataArray);
    }
};

QTEST_MAIN(CatalogueFetchTest)
#include "test_catalogue_fetch.moc"
