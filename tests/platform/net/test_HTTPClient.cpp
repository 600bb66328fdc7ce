// The HTTP client against a scripted local server: what goes on the wire, gzip, the response
// cache of the run, the inactivity time-out and the shared queue's limit.

#include "support_TestServer.h"

#include "platform/foundation/HomeDirectory.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/RequestQueue.h"

#include <QElapsedTimer>
#include <QtTest>

#include <chrono>

using namespace platform;

namespace {

struct Recorder : ProgressSink
{
    QList<double> values;
    void setProgress(double fraction) override { values.append(fraction); }
    bool monotonic() const { return std::is_sorted(values.begin(), values.end()); }
};

struct Result
{
    bool done = false;
    bool ok = false;
    HTTPError error = HTTPError::None;
    int status = 0;
    QByteArray body;
    bool fromCache = false;
};

// Starts the request on the client's shared queue and waits (bounded) for its one callback.
Result run(HTTPClient &client, HTTPRequest *request, int timeoutMs = 10000)
{
    Result result;
    auto record = [&result](HTTPRequest *r, bool ok) {
        result.done = true;
        result.ok = ok;
        result.error = r->error();
        result.status = r->responseStatusCode();
        result.body = r->responseData();
        result.fromCache = r->didUseCachedResponse();
    };
    request->setCompletionCallback([record](HTTPRequest *r) { record(r, true); });
    request->setFailureCallback([record](HTTPRequest *r) { record(r, false); });
    request->startAsynchronous(&client);
    QElapsedTimer clock;
    clock.start();
    while (!result.done && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return result;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class HTTPClientTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Miravelt"));
        QCoreApplication::setApplicationVersion(QStringLiteral("0.1"));
    }

    void init()
    {
        QVERIFY(m_home.isValid());
        HomeDirectory::setPath(m_home.path());
    }

    void defaultHeadersOnEveryRequest_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("withFile");
        QTest::newRow("GET") << QByteArray("GET") << false;
        QTest::newRow("HEAD") << QByteArray("HEAD") << false;
        QTest::newRow("URL-encoded POST") << QByteArray("POST") << false;
        QTest::newRow("multipart POST") << QByteArray("POST") << true;
    }
    void defaultHeadersOnEveryRequest()
    {
        QFETCH(QByteArray, method);
        QFETCH(bool, withFile);
        TestServer server;
        auto answer = [](const httplib::Request &, httplib::Response &response) {
            response.set_content("ok", "text/plain");
        };
        server.routes().Get("/h", answer).Post("/h", answer);
        QVERIFY(server.start());

        HTTPClient client;
        auto *request = new HTTPRequest(QUrl(server.url(QStringLiteral("/h"))));
        if (method == "HEAD")
            request->setRequestMethod("HEAD");
        if (method == "POST")
            request->setPostValue(QStringLiteral("k"), QStringLiteral("v"));
        QTemporaryFile file;
        if (withFile) {
            QVERIFY(file.open());
            file.write("x");
            file.flush();
            request->setFile(file.fileName(), QStringLiteral("file"));
        }
        QVERIFY(run(client, request).ok);

        QVERIFY(server.waitForRequests(1));
        const auto seen = server.requests();
        QCOMPARE(seen.size(), size_t(1));
        QCOMPARE(QByteArray::fromStdString(seen[0].method), method);
        QCOMPARE(QByteArray::fromStdString(seen[0].header("User-Agent")), client.userAgent());
        QCOMPARE(seen[0].header("Accept-Encoding"), std::string("gzip"));
        QVERIFY(client.userAgent().startsWith("Miravelt 0.1 ("));
    }

    void formBodies_data()
    {
        QTest::addColumn<bool>("withValues");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("values only: URL-encoded")
            << true << false << QByteArray("POST") << QByteArray("application/x-www-form-urlencoded; charset=utf-8");
        QTest::newRow("values and a file: multipart")
            << true << true << QByteArray("POST") << QByteArray("multipart/form-data; charset=utf-8; boundary=0xKhTmLbOuNdArY");
        QTest::newRow("nothing to send: GET without body") << false << false << QByteArray("GET") << QByteArray();
    }
    void formBodies()
    {
        QFETCH(bool, withValues);
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, contentType);

        TestServer server;
        auto answer = [](const httplib::Request &, httplib::Response &response) { response.set_content("{}", "application/json"); };
        server.routes().Post("/upload_file.php", answer).Get("/upload_file.php", answer);
        QVERIFY(server.start());

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("clip.mp4"));
        const QByteArray video("\x00\x01\r\n--0xKhTmLbOuNdArY\r\nnot a boundary", 38);
        if (fileExists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(video);
        }

        HTTPClient client;
        auto *request = new HTTPRequest(QUrl(server.url(QStringLiteral("/upload_file.php"))));
        if (withValues) {
            request->setPostValue(QStringLiteral("name"), QStringLiteral("0123.mp4"));
            request->setPostValue(QStringLiteral("describe"), QStringLiteral("祝福视频"));
            request->setPostValue(QStringLiteral("uid"), 42);
            request->setPostValue(QStringLiteral("name"), QStringLiteral("ABCD.mp4")); // replaces, in place
        }
        request->setFile(path, QStringLiteral("file"));
        Recorder progress;
        request->setUploadProgressSink(&progress);
        const Result result = run(client, request);
        QVERIFY(result.ok);
        QCOMPARE(result.status, 200);
        QCOMPARE(result.body, QByteArray("{}"));

        QVERIFY(server.waitForRequests(1));
        const auto seen = server.requests();
        QCOMPARE(seen.size(), size_t(1));
        QCOMPARE(QByteArray::fromStdString(seen[0].method), method);
        QCOMPARE(QByteArray::fromStdString(seen[0].contentType), contentType);
        const QByteArray body = QByteArray::fromStdString(seen[0].body);
        if (method == "GET") {
            QVERIFY(body.isEmpty());
            QVERIFY(progress.values.isEmpty());
            return;
        }
        if (!fileExists) {
            QCOMPARE(body, QByteArray("name=ABCD.mp4&describe=%E7%A5%9D%E7%A6%8F%E8%A7%86%E9%A2%91&uid=42"));
        } else {
            const QByteArray expected =
                "--0xKhTmLbOuNdArY\r\n"
                "Content-Disposition: form-data; name=\"name\"\r\n\r\nABCD.mp4\r\n"
                "--0xKhTmLbOuNdArY\r\n"
                "Content-Disposition: form-data; name=\"describe\"\r\n\r\n" + QStringLiteral("祝福视频").toUtf8() + "\r\n"
                "--0xKhTmLbOuNdArY\r\n"
                "Content-Disposition: form-data; name=\"uid\"\r\n\r\n42\r\n"
                "--0xKhTmLbOuNdArY\r\n"
                "Content-Disposition: form-data; name=\"file\"; filename=\"clip.mp4\"\r\n"
                "Content-Type: video/mp4\r\n\r\n" + video + "\r\n"
                "--0xKhTmLbOuNdArY--\r\n";
            QCOMPARE(body, expected);
        }
        QVERIFY(!progress.values.isEmpty());
        QVERIFY(progress.monotonic());
        QCOMPARE(progress.values.last(), 1.0);
    }

    void gzipAnswersAreInflated()
    {
        const std::string plain(200000, 'm');
        TestServer server;
        server.routes().Get("/z", [&plain](const httplib::Request &, httplib::Response &response) {
            response.set_header("Content-Encoding", "gzip");
            response.set_content(gzipped(plain), "application/octet-stream");
        });
        QVERIFY(server.start());

        HTTPClient client;
        const Result inMemory = run(client, new HTTPRequest(QUrl(server.url(QStringLiteral("/z")))));
        QVERIFY(inMemory.ok);
        QCOMPARE(inMemory.body, QByteArray::fromStdString(plain));

        auto *download = new HTTPRequest(QUrl(server.url(QStringLiteral("/z"))));
        const QString destination = m_home.filePath(QStringLiteral("z.bin"));
        download->setDownloadDestinationPath(destination);
        download->setTemporaryFileDownloadPath(m_home.filePath(QStringLiteral("z.part")));
        QVERIFY(run(client, download).ok);
        QCOMPARE(readFile(destination), QByteArray::fromStdString(plain));
    }

    // Fresh by max-age: no second request. no-cache: revalidated, 304, copy reused.
    // Server gone: the copy of this run is delivered.
    void runCache_data()
    {
        QTest::addColumn<QString>("cacheControl");
        QTest::addColumn<bool>("serverGone");
        QTest::addColumn<int>("requestsAfterSecondLoad");
        QTest::newRow("fresh copy, no transfer") << QStringLiteral("max-age=600") << false << 1;
        QTest::newRow("stale copy revalidated") << QStringLiteral("no-cache") << false << 2;
        QTest::newRow("copy used when the load fails") << QStringLiteral("no-cache") << true << 1;
    }
    void runCache()
    {
        QFETCH(QString, cacheControl);
        QFETCH(bool, serverGone);
        QFETCH(int, requestsAfterSecondLoad);
        const std::string content = "catalogue body";
        const std::string etag = "\"v1\"";
        std::atomic<int> notModified{0};
        TestServer server;
        server.routes().Get("/c", [&](const httplib::Request &request, httplib::Response &response) {
            response.set_header("ETag", etag);
            response.set_header("Last-Modified", "Mon, 02 Jan 2023 10:00:00 GMT");
            response.set_header("Cache-Control", cacheControl.toStdString());
            if (request.get_header_value("If-None-Match") == etag) {
                ++notModified;
                response.status = 304;
                return;
            }
            response.set_content(content, "text/plain");
        });
        QVERIFY(server.start());
        const QUrl url(server.url(QStringLiteral("/c")));

        HTTPClient client;
        for (int round = 0; round < 2; ++round) {
            if (round == 1 && serverGone) {
                QVERIFY(server.waitForRequests(1));
                server.stop();
            }
            auto *request = new HTTPRequest(url);
            request->setUseRunCache(true);
            const QString destination = m_home.filePath(QStringLiteral("c%1").arg(round));
            request->setDownloadDestinationPath(destination);
            request->setTemporaryFileDownloadPath(m_home.filePath(QStringLiteral("c.part")));
            const Result result = run(client, request);
            QVERIFY2(result.ok, qPrintable(QStringLiteral("round %1").arg(round)));
            QCOMPARE(result.fromCache, round == 1);
            QCOMPARE(readFile(destination), QByteArray::fromStdString(content));
        }
        if (!serverGone)
            QVERIFY(server.waitForRequests(size_t(requestsAfterSecondLoad)));
        QCOMPARE(server.countOf("/c"), requestsAfterSecondLoad);
        QCOMPARE(notModified.load(), requestsAfterSecondLoad - 1);
    }

    // The time-out counts silence, not the length of the whole transfer.
    void inactivityTimeOut_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("silent for 3 s: fails") << 3000 << false;
        QTest::newRow("a chunk every 300 ms for 2.4 s: completes") << 300 << true;
    }
    void inactivityTimeOut()
    {
        QFETCH(int, pauseMs);
        QFETCH(bool, succeeds);
        TestServer server;
        server.routes().Get("/slow", [pauseMs](const httplib::Request &, httplib::Response &response) {
            // Not a text type: cpp-httplib would gzip it and hold the chunks back until the end.
            response.set_chunked_content_provider("application/octet-stream", [pauseMs](size_t, httplib::DataSink &sink) {
                for (int chunk = 0; chunk < 8; ++chunk) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                    if (!sink.is_writable())
                        return false;
                    sink.write("data", 4);
                    if (pauseMs > 1000)
                        break;
                }
                sink.done();
                return true;
            });
        });
        QVERIFY(server.start());

        HTTPClient client;
        client.setDefaultTimeOutSeconds(1);
        QElapsedTimer clock;
        clock.start();
        const Result result = run(client, new HTTPRequest(QUrl(server.url(QStringLiteral("/slow")))));
        QVERIFY(result.done);
        QCOMPARE(result.ok, succeeds);
        if (!succeeds) {
            QCOMPARE(result.error, HTTPError::TimedOut);
            QVERIFY2(clock.elapsed() < 2900, "gave up only when the server spoke again");
        } else {
            QCOMPARE(result.body, QByteArray("data").repeated(8));
        }
    }

    void sharedQueueRunsFourAtOnce()
    {
        std::atomic<int> active{0};
        std::atomic<int> most{0};
        TestServer server;
        server.routes().Post("/p", [&](const httplib::Request &, httplib::Response &response) {
            const int now = ++active;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            --active;
            response.set_content("ok", "text/plain");
        });
        QVERIFY(server.start());

        HTTPClient client;
        int finished = 0;
        for (int i = 0; i < 7; ++i) {
            auto *request = new HTTPRequest(QUrl(server.url(QStringLiteral("/p"))));
            request->setPostValue(QStringLiteral("i"), i);
            request->setCompletionCallback([&finished](HTTPRequest *) { ++finished; });
            request->startAsynchronous(&client);
        }
        QCOMPARE(client.sharedQueue()->operationCount(), 7);
        QTRY_COMPARE_WITH_TIMEOUT(finished, 7, 10000);
        QCOMPARE(most.load(), 4);
        QCOMPARE(client.sharedQueue()->operationCount(), 0);
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(HTTPClientTest)
#include "test_HTTPClient.moc"
