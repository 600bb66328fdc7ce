// HTTPFileManager against the real miravelt-server: the download queue, resume (and a partial
// file of another version), what error statuses, 200-for-range and 416 do, stopping, the
// callbacks and their lock, the time-out, downloads that bypass the response cache of the run,
// folders that a file stands in for, and posts.

#include "support_transfer.h"

#include "platform/foundation/HomeDirectory.h"
#include "platform/foundation/Md5.h"
#include "store/MGZStoreManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QtTest>

#include <algorithm>
#include <memory>

using platform::HTTPRequest;
using platform::HomeDirectory;

namespace {
constexpr qint64 kBigSize = 3 * 1024 * 1024;
constexpr qint64 kSmallSize = 300 * 1024;
constexpr qint64 kCut = 1000 * 1000;
} // namespace

class HTTPFileManagerTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        m_content = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid() && m_content->isValid());
        HomeDirectory::setPath(m_home->path());
        m_big = testBytes(kBigSize, 1);
        m_small = testBytes(kSmallSize, 2);
        QVERIFY(writeFile(m_content->filePath(QStringLiteral("big.zip")), m_big));
        QVERIFY(writeFile(m_content->filePath(QStringLiteral("small.zip")), m_small));
        m_server = std::make_unique<ServerProcess>();
        QVERIFY(m_server->start({QStringLiteral("--content"), m_content->path(), QStringLiteral("--uploads"),
                                 m_content->filePath(QStringLiteral("uploads"))}));
        m_manager = std::make_unique<HTTPFileManager>();
        m_delegate = std::make_unique<RecordingDelegate>();
        m_manager->setHTTPFileManagerDelegate(m_delegate.get());
    }

    void cleanup()
    {
        m_manager.reset();
        m_delegate.reset();
        m_server.reset();
        HomeDirectory::setPath(QString());
    }

    void pathsAndEmptyQueue()
    {
        const QString url = QStringLiteral("http://127.0.0.1:1/themes/新年主题.zip");
        const QString md5 = platform::md5Text(url);
        QCOMPARE(HTTPFileManager::MD5(url), md5);
        QCOMPARE(HTTPFileManager::GetFilePathByURL(url), m_home->path() + "/Library/Caches/data/" + md5 + ".zip");
        QCOMPARE(HTTPFileManager::GetFileTempPathByURL(url), m_home->path() + "/tmp/Temp_Files/" + md5);
        QVERIFY(QFileInfo(HTTPFileManager::GetFilePath()).isDir()); // made by the constructor
        QVERIFY(QFileInfo(HTTPFileManager::GetFileTempPath()).isDir());

        QVERIFY(!m_manager->getDownloadTaskQueue().has_value());
        QCOMPARE(m_manager->getDownloadTaskCount(), 0);
        QVERIFY(!m_manager->IsFileDownLoading(url));
        QVERIFY(!m_manager->DownloadingRequestByURL(url));
        QVERIFY(!m_manager->DownloadingRequestListByURL(url).has_value());
        m_manager->StopDownload(url);
        m_manager->StopAllDownd();
        QVERIFY(m_delegate->events.isEmpty());
    }

    // The first download: size request, progress to 1, the completion's arguments; a second
    // request for the same URL meanwhile is ignored.
    void downloadCompletes()
    {
        // times=2: the size request (HEAD) of the first download takes one.
        QVERIFY(setFault(*m_server, "mode=stall&seconds=1&after=1000000&times=2"));
        const QString url = themeUrl("big.zip");
        ProgressRecorder progress;
        m_manager->GetFileByURL(url, &progress, 3);
        const auto tasks = m_manager->getDownloadTaskQueue();
        QVERIFY(tasks.has_value());
        QCOMPARE(tasks->size(), 2); // the size request and the download, same URL
        QVERIFY(tasks->at(0)->isSizeRequest());
        for (HTTPRequest *task : *tasks)
            QCOMPARE(task->url().toString(), url);
        QCOMPARE(m_manager->DownloadingRequestListByURL(url)->size(), 1);

        m_manager->GetFileByURL(url, &progress, 99);
        QCOMPARE(m_manager->getDownloadTaskCount(), 2);

        QTRY_COMPARE_WITH_TIMEOUT(m_delegate->events.size(), 1, 15000);
        const ManagerEvent done = m_delegate->events[0];
        QCOMPARE(done.kind, ManagerEvent::FileComplete);
        QCOMPARE(done.path, HTTPFileManager::GetFilePathByURL(url));
        QCOMPARE(done.groupName, platform::md5Text(url));
        QCOMPARE(done.tag, QVariant(3));
        QCOMPARE(readFile(done.path), m_big);
        QVERIFY(!QFileInfo::exists(HTTPFileManager::GetFileTempPathByURL(url)));
        QVERIFY(!QFileInfo::exists(HTTPFileManager::GetFileTempPathByURL(url) + QStringLiteral(".validator")));
        QCOMPARE(m_manager->getDownloadTaskCount(), 0);

        QVERIFY(progress.monotonic());
        QCOMPARE(progress.values.last(), 1.0);
        QVERIFY2(std::any_of(progress.values.begin(), progress.values.end(), [](double v) { return v > 0.2 && v < 0.5; }),
                 "the fraction was known before the end");

        const auto logged = loggedRequests(*m_server, "/themes/big.zip", 2);
        QCOMPARE(logged.size(), 2);
        QCOMPARE(logged[0].method, QByteArray("HEAD"));
        QCOMPARE(logged[1].method, QByteArray("GET"));
        QTest::qWait(200);
        QCOMPARE(m_delegate->events.size(), 1);
    }

    void oneDownloadAtATime()
    {
        QVERIFY(setFault(*m_server, "mode=stall&seconds=1&after=500000&path=/themes/big.zip&times=2"));
        const QString first = themeUrl("big.zip");
        const QString second = themeUrl("small.zip");
        ProgressRecorder progress;
        int overlaps = 0;
        progress.inside = [&](double) {
            HTTPRequest *other = m_manager->DownloadingRequestByURL(second);
            overlaps += other && other->isRunning();
        };
        m_manager->GetFileByURL(first, &progress, 1);
        m_manager->GetFileByURL(second, nullptr, 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_delegate->events.size(), 2, 15000);
        QCOMPARE(overlaps, 0);
        QCOMPARE(m_delegate->events[0].tag, QVariant(1));
        QCOMPARE(m_delegate->events[1].tag, QVariant(2));
        QCOMPARE(readFile(HTTPFileManager::GetFilePathByURL(first)), m_big);
        QCOMPARE(readFile(HTTPFileManager::GetFilePathByURL(second)), m_small);
    }

    void resumeAfterCut()
    {
        const QString url = themeUrl("big.zip");
        cutFirstDownload(url);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_delegate->events[0].url, url);
        QVERIFY(!QFileInfo::exists(HTTPFileManager::GetFilePathByURL(url)));

        ProgressRecorder progress;
        m_manager->GetFileByURL(url, &progress, 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_delegate->events.size(), 2, 15000);
        QCOMPARE(m_delegate->events[1].kind, ManagerEvent::FileComplete);
        QCOMPARE(readFile(HTTPFileManager::GetFilePathByURL(url)), m_big);
        const auto logged = loggedRequests(*m_server, "/themes/big.zip", 3); // HEAD, cut GET, resumed GET
        QByteArray seen;
        for (const auto &request : logged)
            seen += request.method + ' ' + QByteArray::number(request.status) + ' ' + QByteArray::number(request.bytes) + "; ";
        // Qt may send a cut request once more on its own before reporting the failure.
        QVERIFY2(logged.size() >= 3, seen.constData());
        QCOMPARE(logged.last().status, 206);
        QCOMPARE(logged.last().bytes, kBigSize - kCut);
        // The fraction counts the kept bytes: it starts near a third, not at 0.
        QVERIFY(progress.values.size() >= 2);
        QVERIFY(progress.values[1] >= double(kCut) / kBigSize - 0.01);
        QCOMPARE(progress.values.last(), 1.0);
    }

    // The archive changed on the server since the partial file began: the resume names the
    // version it continues (If-Range), so the new file comes whole at once instead of a mix of
    // two versions that fails to unpack.
    void partialFileOfAnotherVersionRestartsAtOnce()
    {
        const QString url = themeUrl("big.zip");
        cutFirstDownload(url);
        if (QTest::currentTestFailed())
            return;
        const int requestsBefore = int(loggedRequests(*m_server, "/themes/big.zip", 2).size());

        const QByteArray changed = testBytes(kBigSize, 7);
        QVERIFY(writeFile(m_content->filePath(QStringLiteral("big.zip")), changed));
        m_manager->GetFileByURL(url, nullptr, 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_delegate->events.size(), 2, 15000);
        QCOMPARE(m_delegate->events[1].kind, ManagerEvent::FileComplete);
        QCOMPARE(readFile(HTTPFileManager::GetFilePathByURL(url)), changed);
        const auto logged = loggedRequests(*m_server, "/themes/big.zip", requestsBefore + 1);
        QCOMPARE(logged.size(), requestsBefore + 1); // one request, not a range then a restart
        QCOMPARE(logged.last().status, 200);
        QCOMPARE(logged.last().bytes, kBigSize);
    }

    // A plain file where the download or partial folder belongs would fail every download for
    // good. The launch (the store) and the manager make the folders again; the file is kept.
    void fileInPlaceOfAFolderIsMovedAside()
    {
        m_manager.reset();
        QVERIFY(QDir().mkpath(m_home->filePath(QStringLiteral("Library/Caches"))));
        QVERIFY(QDir().mkpath(m_home->filePath(QStringLiteral("tmp"))));
        QVERIFY(QDir(m_home->filePath(QStringLiteral("Library/Caches/data"))).removeRecursively());
        QVERIFY(QDir(m_home->filePath(QStringLiteral("tmp/Temp_Files"))).removeRecursively());
        QVERIFY(writeFile(m_home->filePath(QStringLiteral("Library/Caches/data")), "a file, not a folder"));
        QVERIFY(writeFile(m_home->filePath(QStringLiteral("tmp/Temp_Files")), "another one"));

        MGZStoreManager store;
        m_manager = std::make_unique<HTTPFileManager>();
        m_manager->setHTTPFileManagerDelegate(m_delegate.get());
        const QString url = themeUrl("small.zip");
        m_manager->GetFileByURL(url, nullptr, 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_delegate->events.size(), 1, 15000);
        QCOMPARE(m_delegate->events[0].kind, ManagerEvent::FileComplete);
        QCOMPARE(readFile(HTTPFileManager::GetFilePathByURL(url)), m_small);
        QCOMPARE(readFile(m_home->filePath(QStringLiteral("Library/Caches/data.broken-1"))), QByteArray("a file, not a folder"));
        QCOMPARE(readFile(m_home->filePath(QStringLiteral("tmp/Temp_Files.broken-1"))), QByteArray("another one"));
    }

    // A partial file is never appended with an error page, and an answer that does not
    // continue it (200 for the range, 416) starts the file over.
    void answersToARangeRequest_data()
    {
        QTest::addColumn<QString>("kept");  // "cut": the first bytes of a cut download; "junk": more bytes than the file
        QTest::addColumn<QString>("fault"); // in force for the second request
        QTest::addColumn<bool>("completes");
        QTest::addColumn<QList<int>>("statuses"); // of the GETs of the second request
        QTest::newRow("error status: failed, partial file untouched")
            << "cut" << "mode=status&code=503" << false << QList<int>{503};
        QTest::newRow("200 for the range: from byte 0") << "cut" << "mode=norange" << true << QList<int>{200};
        QTest::newRow("416: from byte 0") << "junk" << QString() << true << QList<int>{416, 200};
        QTest::newRow("plain resume") << "cut" << QString() << true << QList<int>{206};
    }
    void answersToARangeRequest()
    {
        QFETCH(QString, kept);
        QFETCH(QString, fault);
        QFETCH(bool, completes);
        QFETCH(QList<int>, statuses);
        const QString url = themeUrl("big.zip");
        const QString partial = HTTPFileManager::GetFileTempPathByURL(url);
        if (kept == QLatin1String("cut")) {
            cutFirstDownload(url);
            if (QTest::currentTestFailed())
                return;
        } else {
            QVERIFY(writeFile(partial, testBytes(kBigSize + 10, 9)));
        }
        const QByteArray before = readFile(partial);
        // With bytes kept by a cut, the HEAD and the cut GET are logged already; with junk, the
        // request below is the first download and brings its HEAD.
        const bool afterCut = kept == QLatin1String("cut");
        const int requestsBefore = int(loggedRequests(*m_server, "/themes/big.zip", afterCut ? 2 : 0).size());
        if (!fault.isEmpty())
            QVERIFY(setFault(*m_server, fault));

        const int eventsBefore = int(m_delegate->events.size());
        m_manager->GetFileByURL(url, nullptr, 7);
        QTRY_COMPARE_WITH_TIMEOUT(m_delegate->events.size(), eventsBefore + 1, 15000);
        const ManagerEvent outcome = m_delegate->events.last();
        QCOMPARE(outcome.tag, QVariant(7));
        // The cut of the first download may have been tried twice (Qt repeats a cut request by
        // itself) and logged late, after the count above: a cut answer (200, fewer bytes than
        // the file) is not part of this request.
        QList<int> seen;
        for (int wanted = requestsBefore + (afterCut ? 0 : 1) + int(statuses.size()); seen.size() < statuses.size() && wanted < requestsBefore + 8; ++wanted) {
            seen.clear();
            const auto logged = loggedRequests(*m_server, "/themes/big.zip", wanted);
            for (const LoggedRequest &request : logged.mid(requestsBefore))
                if (request.method == "GET" && !(afterCut && request.status == 200 && request.bytes < m_big.size()))
                    seen.append(request.status);
        }
        // The server logs an answer once it is sent, from the thread that served it: on a busy
        // machine the restart's 200 can be logged before the 416 it follows.
        QList<int> expected = statuses;
        std::sort(seen.begin(), seen.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(seen, expected);
        if (completes) {
            QCOMPARE(outcome.kind, ManagerEvent::FileComplete);
            QCOMPARE(readFile(HTTPFileManager::GetFilePathByURL(url)), m_big);
        } else {
            QCOMPARE(outcome.kind, ManagerEvent::FileError);
            QCOMPARE(outcome.status, 503);
            QCOMPARE(readFile(partial), before);
            QVERIFY(!QFileInfo::exists(HTTPFileManager::GetFilePathByURL(url)));
        }
    }

    void missingFileIsAFailure()
    {
        const QString url = themeUrl("nothing.zip");
        m_manager->GetFileByURL(url, nullptr, 4);
        QTRY_COMPARE_WITH_TIMEOUT(m_delegate->events.size(), 1, 15000);
        QCOMPARE(m_delegate->events[0].kind, ManagerEvent::FileError);
        QCOMPARE(m_delegate->events[0].status, 404);
        QVERIFY(!QFileInfo::exists(HTTPFileManager::GetFilePathByURL(url)));
        QVERIFY(readFile(HTTPFileManager::GetFileTempPathByURL(url)).isEmpty());
    }

    void stopAllReportsEachDownload()
    {
        QVERIFY(setFault(*m_server, "mode=stall&seconds=3&after=500000&path=/themes/big.zip"));
        const QString first = themeUrl("big.zip");
        const QString second = themeUrl("small.zip");
        ProgressRecorder progress;
        m_manager->GetFileByURL(first, &progress, 1);
        m_manager->GetFileByURL(second, nullptr, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!progress.values.isEmpty() && progress.values.last() > 0.1, 10000);

        m_manager->StopAllDownd();
        QCOMPARE(m_delegate->events.size(), 2);
        QCOMPARE(m_delegate->events[0].kind, ManagerEvent::FileError);
        QCOMPARE(m_delegate->events[0].url, first);
        QCOMPARE(m_delegate->events[0].tag, QVariant(1));
        QCOMPARE(m_delegate->events[1].kind, ManagerEvent::FileError);
        QCOMPARE(m_delegate->events[1].url, second);
        QCOMPARE(m_delegate->events[1].tag, QVariant(2));
        QCOMPARE(m_manager->getDownloadTaskCount(), 0);
        QTest::qWait(300);
        QCOMPARE(m_delegate->events.size(), 2);
        QVERIFY(QFileInfo(HTTPFileManager::GetFileTempPathByURL(first)).size() > 0); // kept for a resume
    }

    void stopDownloadIsSilent()
    {
        QVERIFY(setFault(*m_server, "mode=stall&seconds=1&after=500000&path=/themes/big.zip&times=2"));
        const QString first = themeUrl("big.zip");
        const QString second = themeUrl("small.zip");
        m_manager->GetFileByURL(first, nullptr, 1);
        m_manager->GetFileByURL(second, nullptr, 2);
        m_manager->StopDownload(second);
        QVERIFY(!m_manager->IsFileDownLoading(second));
        QVERIFY(m_manager->IsFileDownLoading(first));
        QTRY_COMPARE_WITH_TIMEOUT(m_delegate->events.size(), 1, 15000);
        QCOMPARE(m_delegate->events[0].kind, ManagerEvent::FileComplete);
        QCOMPARE(m_delegate->events[0].url, first);
        QTest::qWait(300);
        QCOMPARE(m_delegate->events.size(), 1);
        QVERIFY(loggedRequests(*m_server, "/themes/small.zip").isEmpty());

        // Stopping the very first download while its size request runs stops both, silently.
        auto other = std::make_unique<HTTPFileManager>();
        RecordingDelegate quiet;
        other->setHTTPFileManagerDelegate(&quiet);
        other->GetFileByURL(second, nullptr, 5);
        QCOMPARE(other->getDownloadTaskCount(), 2);
        other->StopDownload(second);
        QCOMPARE(other->getDownloadTaskCount(), 0);
        QTest::qWait(300);
        QVERIFY(quiet.events.isEmpty());
    }

    // The delegate calls back into the manager from inside its callbacks (the lock is recursive).
    void delegateCallsBackInside()
    {
        const QString first = themeUrl("small.zip");
        const QString second = themeUrl("big.zip");
        QList<int> countsInside;
        m_delegate->inside = [&](HTTPFileManager *manager, const ManagerEvent &event) {
            countsInside.append(manager->getDownloadTaskCount());
            QVERIFY(!manager->IsFileDownLoading(event.url)); // the task has left the list
            QCOMPARE(manager->HTTPFileManagerDelegate(), m_delegate.get());
            if (event.url == first)
                manager->GetFileByURL(second, nullptr, 2);
        };
        m_manager->GetFileByURL(first, nullptr, 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_delegate->events.size(), 2, 15000);
        QCOMPARE(countsInside, (QList<int>{0, 0}));
        QCOMPARE(m_delegate->events[1].kind, ManagerEvent::FileComplete);
        QCOMPARE(readFile(HTTPFileManager::GetFilePathByURL(second)), m_big);
    }

    void inactivityTimeOut()
    {
        m_manager->setTimeOutSeconds(1);
        QVERIFY(setFault(*m_server, "mode=stall&seconds=4&after=500000&times=2")); // HEAD + GET
        const QString url = themeUrl("big.zip");
        QElapsedTimer clock;
        clock.start();
        m_manager->GetFileByURL(url, nullptr, 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_delegate->events.size(), 1, 10000);
        QCOMPARE(m_delegate->events[0].kind, ManagerEvent::FileError);
        QCOMPARE(m_delegate->events[0].error, platform::HTTPError::TimedOut);
        QVERIFY2(clock.elapsed() < 3500, "gave up after the silence, not when the server spoke again");
        QCOMPARE(QFileInfo(HTTPFileManager::GetFileTempPathByURL(url)).size(), qint64(500000));
    }

    // Every download asks the server for the whole file (no revalidation against a copy),
    // and a failed download is a failure: the archive is never taken from a copy of the run.
    void downloadsAlwaysReachTheServer()
    {
        const QString url = themeUrl("small.zip");
        const QString destination = HTTPFileManager::GetFilePathByURL(url);
        // Whole from the network twice (no revalidation against a copy); then a failure.
        const QStringList faults{QString(), QString(), QStringLiteral("mode=status&code=500")};
        for (const QString &fault : faults) {
            if (!fault.isEmpty())
                QVERIFY(setFault(*m_server, fault));
            const int before = int(m_delegate->events.size());
            QFile::remove(destination);
            m_manager->GetFileByURL(url, nullptr, 1);
            QTRY_COMPARE_WITH_TIMEOUT(m_delegate->events.size(), before + 1, 15000);
            QCOMPARE(m_delegate->events.last().kind, fault.isEmpty() ? ManagerEvent::FileComplete : ManagerEvent::FileError);
            QVERIFY(!m_delegate->events.last().fromCache);
            if (fault.isEmpty())
                QCOMPARE(readFile(destination), m_small);
        }
        QList<int> statuses;
        for (const LoggedRequest &request : loggedRequests(*m_server, "/themes/small.zip", 4)) // HEAD + 3 GETs
            if (request.method == "GET")
                statuses.append(request.status);
        QCOMPARE(statuses, (QList<int>{200, 200, 500}));
        QVERIFY(!QFileInfo::exists(destination));
    }

    void posts_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("serverUp");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("values and a video: stored") << true << true << int(ManagerEvent::PostComplete) << 200;
        QTest::newRow("missing file: URL-encoded, refused by the server, still complete")
            << false << true << int(ManagerEvent::PostComplete) << 400;
        QTest::newRow("no server: post error") << true << false << int(ManagerEvent::PostError) << 0;
    }
    void posts()
    {
        QFETCH(bool, fileExists);
        QFETCH(bool, serverUp);
        QFETCH(int, kind);
        QFETCH(int, status);
        const QString name = platform::md5Text(QStringLiteral("greeting")) + QStringLiteral(".mp4");
        const QString path = HomeDirectory::libraryCaches() + QLatin1Char('/') + name;
        const QByteArray video = testBytes(2 * 1024 * 1024, 5);
        if (fileExists)
            QVERIFY(writeFile(path, video));
        const QString url = m_server->baseUrl() + QStringLiteral("/upload_file.php");
        if (!serverUp)
            m_server->stop();

        const QVariantMap values{{QStringLiteral("name"), name},
                                 {QStringLiteral("describe"), QStringLiteral("祝福视频")},
                                 {QStringLiteral("uid"), QStringLiteral("00:16:3E:00:00:01")},
                                 {QStringLiteral("client"), QStringLiteral("phone")}};
        ProgressRecorder progress;
        m_manager->PostFileByURL(url, values, QStringLiteral("file"), path, &progress, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_delegate->events.size(), 1, 15000);
        const ManagerEvent outcome = m_delegate->events[0];
        QCOMPARE(int(outcome.kind), kind);
        QCOMPARE(outcome.url, url);
        QCOMPARE(outcome.tag, QVariant(0));
        QCOMPARE(outcome.status, status);
        if (status == 200) {
            QCOMPARE(readFile(m_content->filePath(QStringLiteral("uploads/")) + name), video);
            QVERIFY(progress.monotonic());
            QCOMPARE(progress.values.last(), 1.0);
        }
    }

    void postsGoBesideDownloads()
    {
        QVERIFY(setFault(*m_server, "mode=stall&seconds=3&after=500000&path=/themes/big.zip"));
        ProgressRecorder downloadProgress;
        m_manager->GetFileByURL(themeUrl("big.zip"), &downloadProgress, 1);
        const QString name = platform::md5Text(QStringLiteral("beside")) + QStringLiteral(".mp4");
        const QString path = HomeDirectory::libraryCaches() + QLatin1Char('/') + name;
        QVERIFY(writeFile(path, testBytes(4096, 6)));
        m_manager->PostFileByURL(m_server->baseUrl() + QStringLiteral("/upload_file.php"),
                                 QVariantMap{{QStringLiteral("name"), name}}, QStringLiteral("file"), path, nullptr, 8);
        QTRY_COMPARE_WITH_TIMEOUT(m_delegate->count(ManagerEvent::PostComplete), 1, 10000);
        QVERIFY(m_manager->IsFileDownLoading(themeUrl("big.zip")));
        m_manager->StopAllDownd();
        QCOMPARE(m_delegate->count(ManagerEvent::FileError), 1);
        QCOMPARE(m_delegate->events.size(), 2);
    }

private:
    // A download of url cut after kCut bytes, ended in a failure with those bytes kept. Every
    // GET is cut until it fails: Qt may send a cut request once more on its own, and a count
    // of cuts would then let the repeat through whole.
    void cutFirstDownload(const QString &url)
    {
        QVERIFY(setFault(*m_server, QStringLiteral("mode=cut&after=%1").arg(kCut)));
        m_manager->GetFileByURL(url, nullptr, 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_delegate->events.size(), 1, 15000);
        QVERIFY(setFault(*m_server, QStringLiteral("mode=off")));
        QCOMPARE(m_delegate->events[0].kind, ManagerEvent::FileError);
        QCOMPARE(readFile(HTTPFileManager::GetFileTempPathByURL(url)), m_big.left(kCut));
    }

    QString themeUrl(const char *file) const { return m_server->baseUrl() + QStringLiteral("/themes/") + file; }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_content;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<HTTPFileManager> m_manager;
    std::unique_ptr<RecordingDelegate> m_delegate;
    QByteArray m_big;
    QByteArray m_small;
};

QTEST_GUILESS_MAIN(HTTPFileManagerTest)
#include "test_HTTPFileManager.moc"
